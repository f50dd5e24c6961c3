# SPDX-License-Identifier: GPL-2.0-or-later
"""The window under unlucky starts and hostile use: started with standard input, output or error
closed, its X connection takes none of their numbers, and a message on standard error (a failed Print
Screen) leaves the window answering, even when standard error is a pipe nobody reads; closing the
window, or ESC typed into it, ends the program at once while a flood of keys typed into the terminal
is still arriving; a file-size limit makes Print Screen fail like any file that cannot be written."""
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import xlib
import xsession
from zize_proc import TITLE, PtyRun, descriptor_targets, on_terminal

MISSING = xsession.missing_tools("Xvfb", "xdotool", "xwd", "xdpyinfo", "stty")
PROMPT_END = on_terminal(TITLE).split(b"\n")[-1]
PROMPT_TIME = 1.0  # seconds within which a close or ESC must end the program
FLOOD_SECONDS = 5.0


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class WindowFaults(xsession.XvfbTestCase):
    def start(self, redirect="", cwd=None, setup="", stderr=None):
        run = PtyRun(env=self.x.env(), controlling=True, redirect=redirect, cwd=cwd, setup=setup, stderr=stderr)
        self.addCleanup(run.close)
        if "<&-" not in redirect:
            self.assertTrue(run.read_until(PROMPT_END) or ">&-" in redirect, run.output)
            run.send(b"xy")
        window = self.x.window_of(run.proc.pid)
        self.assertIsNotNone(window, f"no window opened: {run.output!r}")
        return run, window

    def press(self, window, *keys):
        """Types `keys` into the window, as the keyboard does once it has the focus."""
        self.x.xdotool("windowfocus", "--sync", window, check=False)
        self.x.xdotool("key", *keys)

    def test_closed_standard_descriptors_are_none_of_the_x_connection(self):
        for fd, redirect in enumerate(["<&-", ">&-", "2>&-"]):
            with self.subTest(redirect=redirect):
                run, window = self.start(redirect, cwd="/proc")
                targets = descriptor_targets(run.proc.pid)
                self.assertFalse(targets[fd].startswith("socket:"), f"descriptor {fd} is {targets[fd]}")
                # Print Screen cannot write into /proc: its message goes to standard error.
                self.press(window, "Print")
                time.sleep(0.3)
                self.press(window, "Escape")
                self.assertEqual(run.wait_for_end(5), 0, "the window stopped answering")
                self.assertTrue(self.x.window_gone(window=window))
                self.assertTrue(run.settings_restored())

    def test_messages_standard_error_cannot_take_leave_the_window_answering(self):
        # Standard error a pipe nobody reads: its buffer is full long before the last message.
        run, window = self.start(cwd="/proc", stderr=subprocess.PIPE)
        self.addCleanup(run.proc.stderr.close)
        self.x.xdotool("windowfocus", "--sync", window, check=False)
        self.x.xdotool("key", "--repeat", "2000", "--delay", "0", "Print")
        self.press(window, "Escape")
        self.assertEqual(run.wait_for_end(5), 0, "the window stopped answering")
        self.assertTrue(run.settings_restored())

    def request_close(self, window):
        with xlib.Connection(self.x.display) as connection:
            connection.request_close(window)

    def flood(self, run, seconds):
        """Types zoom-in keys into the terminal for `seconds`, as fast as it takes them (each makes
        the next redraw longer), until the program ends."""
        end = time.monotonic() + seconds
        os.set_blocking(run.master, False)
        while time.monotonic() < end and run.proc.poll() is None:
            try:
                run.send(b"+" * 1024)
            except BlockingIOError:
                time.sleep(0.001)
            except OSError:
                return

    def test_a_close_or_esc_ends_it_at_once_during_a_flood_of_terminal_keys(self):
        # Keys keep arriving in the terminal (a paste, a key held down) faster than they are drawn,
        # so codes are always waiting when the window is closed.
        ends = {"close": self.request_close,
                "ESC": lambda window: self.press(window, "Escape")}
        for how, end in ends.items():
            with self.subTest(how):
                run, window = self.start()
                typing = threading.Thread(target=self.flood, args=(run, FLOOD_SECONDS), daemon=True)
                typing.start()
                time.sleep(1.0)
                asked = time.monotonic()
                end(window)
                status = run.wait_for_end(FLOOD_SECONDS)
                took = time.monotonic() - asked
                print(f"\n{how} during a flood: ended in {took:.3f} s", file=sys.stderr)
                self.assertEqual(status, 0)
                self.assertLess(took, PROMPT_TIME, f"the {how} waited behind the keys typed ahead")
                self.assertTrue(self.x.window_gone(window=window))
                typing.join()
                self.assertTrue(run.settings_restored())

    def test_print_screen_past_the_file_size_limit_fails_with_a_message(self):
        directory = self.enterContext(tempfile.TemporaryDirectory())
        run, window = self.start(cwd=directory, setup="ulimit -f 1;")
        self.press(window, "Print")
        self.assertTrue(run.read_until(b"zize: cannot save the screen as zize-001.png: File too large"),
                        run.output[-200:])
        self.assertEqual(os.listdir(directory), [], "no file is left behind")
        self.assertIsNone(run.proc.poll())
        self.press(window, "Escape")
        self.assertEqual(run.wait_for_end(5), 0)
        self.assertTrue(run.settings_restored())


if __name__ == "__main__":
    unittest.main()
