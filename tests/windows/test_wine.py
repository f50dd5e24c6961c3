# SPDX-License-Identifier: GPL-2.0-or-later
"""zize.exe as a Windows user runs it, under wine on a private Xvfb with a window manager: started in
a console (wineconsole), the title screen left by F1 or by two ordinary keys or ended by Ctrl+C, keys
typed into the console and into the window, the picture at two window sizes, the help box, Print Screen's file the
same bytes as the Linux build's, ESC ending with status 0, keys piped in, and no terminal screen. Every page pixel is
compared with the Linux build's zize_replay. The console is given back (its mode, and in a terminal the keys typed
after the program), and a standard error nobody reads never holds the window.

ZIZE_EXE names zize.exe, ZIZE_HOST_BUILD a Linux build (its zize and tests/zize_replay), ZIZE_WINE the
script that runs a program in the tests' wine prefix (WINEPREFIX)."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

import xsession
from tmux_pane import Pane
from xsession import WAIT, WINDOW_TOOLS, assert_shows
from zize_proc import wait_until

MISSING = xsession.missing_tools(*WINDOW_TOOLS, "evilwm", "wine", "wineserver", "tmux")
EXE = os.path.abspath(os.environ.get("ZIZE_EXE", "build/windows/zize.exe"))
HOST = os.path.abspath(os.environ.get("ZIZE_HOST_BUILD", "build/release"))
WINE = os.path.abspath(os.environ.get("ZIZE_WINE", "tests/windows/wine.sh"))
CONSOLE_MODE = os.path.abspath(os.environ.get("ZIZE_CONSOLE_MODE", "build/windows/tests/console_mode.exe"))
os.environ.setdefault("ZIZE_REPLAY", os.path.join(HOST, "tests", "zize_replay"))
ESC = b"\x1b"


@unittest.skipIf(MISSING, f"missing: {', '.join(MISSING)}")
class ZizeUnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = xsession.Xvfb().start()
        try:
            cls.manager = cls.x.start_window_manager()
            cls.env = cls.x.env()
            # The prefix made (once), then its server kept running for the tests' many starts, once
            # the server of what ran before has gone.
            subprocess.run([WINE], env=cls.env, check=True, timeout=300)
            subprocess.run(["wineserver", "-w"], env=cls.env, check=True, timeout=60)
            subprocess.run(["wineserver", "-p"], env=cls.env, check=True, timeout=60)
        except BaseException:
            cls.x.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.env, timeout=60)
        cls.manager.kill()
        cls.manager.wait()
        cls.x.stop()

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.procs = []
        self.addCleanup(self.end_all)

    def end_all(self):
        left = [proc for proc in self.procs if proc.poll() is None]
        for proc in left:
            proc.kill()
            proc.wait()
        if left:
            # The Windows processes are the wine server's, not children of what was started.
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=60)
            subprocess.run(["wineserver", "-p"], env=self.env, check=True, timeout=60)

    def start(self, *command, env=None, cwd=None, **options):
        proc = subprocess.Popen(command, env=env or self.env, cwd=cwd or self.folder.name, **options)
        self.procs.append(proc)
        return proc

    def in_console(self, *command, title=r".*zize\.exe"):
        """zize.exe (or `command`) in a console window of its own, which wine titles after the program:
        the process and that window."""
        proc = self.start(WINE, "wineconsole", *(command or (EXE,)))
        console = self.x.find_window(title, WAIT)
        self.assertIsNotNone(console, "no console window")
        # The console is there before the program: keys typed into it wait for the program, but a
        # Ctrl+C would reach none. Once the title is written, the console is the program's.
        self.assertTrue(wait_until(lambda: self.written(console), WAIT), "no title in the console")
        return proc, console

    def written(self, console):
        """Whether anything is written in the console window: any pixel not black."""
        capture = self.x.capture(console)
        return any(any(capture.row(y)) for y in range(capture.height))

    def window(self, seconds=WAIT):
        """The program's window, once the same one is found twice, moved to the screen's corner so that
        all of it can be read."""
        last = {"found": None}

        def stays():
            found = self.x.find_window("Zize", 0.1)
            kept = found is not None and found == last["found"]
            last["found"] = found
            return found if kept else None
        window = wait_until(stays, seconds, step=0.2)
        self.assertIsNotNone(window, "no window")
        self.place(window)
        return window

    def place(self, window, size=None):
        """Moves the window to the screen's corner, where all of it can be read, and resizes it (as the
        user would) to `size` when given, until it has stayed so for a moment: wine answers a request
        that comes while it is still busy with the last one by putting back what it knows."""
        def placed():
            corner, now = self.where(window)
            # Without --sync, which would wait for ever for a geometry wine has put back.
            if size is not None and now != size:
                self.x.xdotool("windowsize", window, *map(str, size), check=False)
            if corner != (0, 0):
                self.x.xdotool("windowmove", window, "0", "0", check=False)
            time.sleep(0.3)
            corner, now = self.where(window)
            return corner == (0, 0) and (size is None or now == size)
        self.assertTrue(wait_until(placed, WAIT, step=0), f"the window did not keep its place and size {size}")

    def where(self, window):
        """The window's upper left corner on the screen, and its size."""
        fields = dict(line.strip().split(":", 1) for line in self.x.run("xwininfo", "-id", window).stdout.splitlines()
                      if ":" in line)
        number = {key.strip(): int(value) for key, value in fields.items() if value.strip().lstrip("-").isdigit()}
        return ((number.get("Absolute upper-left X"), number.get("Absolute upper-left Y")),
                (number.get("Width"), number.get("Height")))

    def ends_with(self, proc, status):
        self.assertTrue(wait_until(lambda: proc.poll() is not None, WAIT), "the program did not end")
        self.assertEqual(proc.returncode, status)

    def past_the_title(self):
        """zize.exe in a console, with its window open: F1 is two codes, so it alone leaves the title."""
        proc, console = self.in_console()
        self.x.type_keys(console, "F1")
        return proc, console, self.window()

    def leave(self, proc, window):
        self.x.xdotool("windowactivate", "--sync", window, check=False)
        self.x.xdotool("windowfocus", "--sync", window, check=False)
        asked = time.monotonic()
        self.x.xdotool("key", "Escape")
        closed = wait_until(lambda: not self.x.window_exists(window), WAIT, step=0.005) and time.monotonic() - asked
        ended = wait_until(lambda: proc.poll() is not None, WAIT, step=0.005) and time.monotonic() - asked
        self.ends_with(proc, 0)
        self.assertTrue(closed, "the program ended with its window still there")
        # Numbers to read, not limits: from ESC to the window gone and to the process's end.
        print(f"\nESC: the window closed in {closed:.3f} s, the program ended in {ended:.3f} s", file=sys.stderr)

    def test_console_and_window(self):
        proc, console, window = self.past_the_title()
        assert_shows(self, self.x, window, b"", what="the home view")
        # The console keeps the keyboard's codes coming while the window is open.
        self.x.type_keys(console, "plus", "KP_Add")
        assert_shows(self, self.x, window, b"++", what="keys typed into the console")
        self.x.type_keys(window, "6", "F1")
        assert_shows(self, self.x, window, b"++6\0;", what="the help box, from keys typed into the window")
        self.leave(proc, window)

    def test_two_ordinary_keys_leave_the_title(self):
        proc, console = self.in_console()
        self.x.type_keys(console, "a")
        self.assertIsNone(self.x.find_window("Zize", 1.5), "one ordinary key opened the window")
        self.x.type_keys(console, "b")
        window = self.window()
        assert_shows(self, self.x, window, b"", what="the home view")
        self.leave(proc, window)

    def test_letterbox_at_two_sizes(self):
        proc, _, window = self.past_the_title()
        self.x.type_keys(window, "plus", "8")
        for size in ((1000, 620), (700, 900)):
            self.place(window, size)
            assert_shows(self, self.x, window, b"+8", size, f"the picture in a window of {size[0]} x {size[1]}")
        self.leave(proc, window)

    def test_print_screen_saves_the_linux_builds_file(self):
        keys = b"++4"
        proc, _, window = self.past_the_title()
        self.x.type_keys(window, "plus", "plus", "4")
        assert_shows(self, self.x, window, keys)
        self.x.type_keys(window, "Print")
        saved = os.path.join(self.folder.name, "zize-001.png")
        self.assertTrue(wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, WAIT))
        self.leave(proc, window)
        with open(saved, "rb") as f:
            windows_file = f.read()

        with tempfile.TemporaryDirectory() as linux_folder:
            linux = subprocess.Popen([os.path.join(HOST, "zize")], stdin=subprocess.PIPE, env=self.env,
                                     cwd=linux_folder, stdout=subprocess.DEVNULL)
            self.procs.append(linux)
            linux.stdin.write(b"ab" + keys)
            linux.stdin.flush()
            linux_window = self.x.window_of(linux.pid)
            self.assertIsNotNone(linux_window, "the Linux build opened no window")
            assert_shows(self, self.x, linux_window, keys)
            self.x.type_keys(linux_window, "Print")
            linux_saved = os.path.join(linux_folder, "zize-001.png")
            self.assertTrue(wait_until(lambda: os.path.exists(linux_saved), WAIT))
            linux.stdin.write(ESC)
            linux.stdin.close()
            self.ends_with(linux, 0)
            with open(linux_saved, "rb") as f:
                self.assertEqual(windows_file, f.read(), "Print Screen's file differs from the Linux build's")

    def test_the_console_is_given_back_as_it_was(self):
        # The console's modes before and after, read by a program run in the same console.
        before, after = (os.path.join(self.folder.name, name) for name in ("before", "after"))
        proc, console = self.in_console("cmd", "/c", f"{CONSOLE_MODE} {before} & {EXE} & {CONSOLE_MODE} {after}",
                                        title=r".*cmd.*")
        self.assertTrue(wait_until(lambda: os.path.exists(before), WAIT))
        self.x.type_keys(console, "F1")
        window = self.window()
        self.leave(proc, window)
        with open(before) as was, open(after) as now:
            self.assertEqual(now.read(), was.read())

    def test_the_shell_after_it_takes_the_keys_in_a_terminal(self):
        # wine's console in a terminal: cmd in a tmux pane starts zize.exe, and the keys typed once
        # it has ended are cmd's again, not taken by a read it left waiting.
        with Pane(self.env, prompt="") as pane:
            pane.line(f"{WINE} cmd /k 'Z:{EXE.replace('/', chr(92))}'")
            self.assertTrue(pane.wait_for(lambda lines: any("Press any key" in line for line in lines)),
                            "no title in the terminal")
            pane.keys("F1")
            window = self.window()
            # While the window is open, the keys typed in the terminal are the program's.
            pane.type("+")
            assert_shows(self, self.x, window, b"+", what="a key typed in the terminal")
            self.x.type_keys(window, "Escape")
            self.assertTrue(pane.wait_for(lambda lines: not any("Press any key" in line for line in lines)
                                          and any(line.endswith(">") for line in lines)),
                            f"no prompt of cmd after zize.exe: {pane.screen()}")
            pane.line("echo given back")
            self.assertTrue(pane.wait_for(lambda lines: "given back" in lines), "cmd took no keys after zize.exe")
            pane.line("exit")
            self.assertTrue(wait_until(lambda: not any("cmd" in name for _, name in pane.processes()), WAIT),
                            "cmd did not end")

    def test_ctrl_c_at_the_title_is_the_break_key(self):
        proc, console = self.in_console()
        self.x.type_keys(console, "ctrl+c")
        # As a key it would be one code of the two the title waits for; as the break it ends the
        # program (with the status wine gives for it) without a window.
        self.assertTrue(wait_until(lambda: proc.poll() is not None, WAIT), "Ctrl+C did not end the program")
        self.assertIsNone(self.x.find_window("Zize", 0.5))

    def test_the_terminal_screen_is_not_there(self):
        proc = self.start(WINE, EXE, stdin=subprocess.PIPE, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL,
                          env={**self.env, "ZIZE_SCREEN": "terminal"})
        _, error = proc.communicate(b"ab", timeout=WAIT)
        self.assertEqual(proc.returncode, 255)
        self.assertIn(b"zize: no graphics window: this build shows the picture in its window only", error)

    def test_print_screen_failing_says_so_on_standard_error(self):
        # Print Screen cannot write into /proc, so each press is a line on standard error, a pipe
        # read only once the program has ended: one line it has room for, or far more than it takes.
        for presses in (1, 2000):
            with self.subTest(presses=presses):
                proc = self.start(WINE, EXE, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  cwd="/proc")
                self.addCleanup(proc.stderr.close)
                proc.stdin.write(b"ab")
                proc.stdin.flush()
                window = self.window()
                self.x.xdotool("windowactivate", "--sync", window, check=False)
                self.x.xdotool("key", "--repeat", str(presses), "--delay", "0", "Print")
                self.x.type_keys(window, "Escape")
                # The lines a full pipe cannot take are dropped, and the window keeps answering.
                self.assertTrue(wait_until(lambda: proc.poll() is not None, 8), "the window stopped answering")
                self.assertEqual(proc.returncode, 0)
                proc.stdin.close()
                # Read without waiting for its end: wine's own processes may hold the pipe too.
                os.set_blocking(proc.stderr.fileno(), False)
                said = proc.stderr.read() or b""
                line = rb"zize: cannot save the screen as zize-001\.png: [^\r\n]+\r\n"
                self.assertRegex(said, b"^" + line + (b"$" if presses == 1 else b""))

    def test_piped_keys(self):
        proc = self.start(WINE, EXE, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        proc.stdin.write(b"ab+6")
        proc.stdin.flush()
        window = self.window()
        assert_shows(self, self.x, window, b"+6", what="keys piped in")
        # A lone ESC, with the pipe still open: the escape time-out makes it the key.
        time.sleep(0.5)
        proc.stdin.write(ESC)
        proc.stdin.flush()
        self.ends_with(proc, 0)
        title = proc.stdout.read()
        proc.stdin.close()
        self.assertIn(b"Syntax: Zize [options]\r\nPress any key to enter the program.", title)


if __name__ == "__main__":
    unittest.main()
