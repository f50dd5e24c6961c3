# SPDX-License-Identifier: GPL-2.0-or-later
"""Keys typed into the terminal while the window is being made: the reader thread wakes the window
as it opens. Built with ThreadSanitizer (scripts/test.sh builds it so), the run must give no report:
the window's wake pipe is made before the window can be woken. With too few threads to be had (a
limit on the user's processes), each screen that needs one fails as any screen that cannot open,
saying why, and the terminal is given back."""
import glob
import resource
import sys
import tempfile
import time
import unittest

import terminal_support as ts
import xsession
from terminal_support import ENTER
from zize_proc import FAILURE, TITLE, PtyRun, built_with_thread_sanitizer, on_terminal

MISSING = xsession.missing_tools("Xvfb", "xdpyinfo", "stty")
PROMPT_END = on_terminal(TITLE).split(b"\n")[-1]


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class KeysWhileTheWindowOpens(xsession.XvfbTestCase):
    def test_the_reader_and_the_opening_window_share_nothing_unguarded(self):
        reports = tempfile.mkdtemp(prefix="zize-tsan-")
        # SDL renders in software, so that no graphics driver's threads are watched.
        env = self.x.env()
        options = ":".join(filter(None, [env.get("TSAN_OPTIONS"), f"log_path={reports}/report", "halt_on_error=0"]))
        env.update(TSAN_OPTIONS=options, SDL_RENDER_DRIVER="software",
                   SDL_FRAMEBUFFER_ACCELERATION="0")
        for attempt in range(3):
            with self.subTest(attempt=attempt), PtyRun(env=env, controlling=True) as run:
                self.assertTrue(run.read_until(PROMPT_END, 20), run.output)
                run.send(b"xy")
                end = time.monotonic() + 1.0
                while time.monotonic() < end:
                    run.send(b"+-")
                    time.sleep(0.002)
                run.send(b"\x1b")
                self.assertEqual(run.wait_for_end(30), 0)
                self.assertTrue(run.settings_restored())
        found = "".join(open(name).read() for name in glob.glob(f"{reports}/report*"))
        self.assertEqual(found, "", "ThreadSanitizer's reports")
        if not built_with_thread_sanitizer():
            print("\n(not built with ThreadSanitizer: races are not looked for)", file=sys.stderr)


NO_READER = b"zize: no thread can be started to read the terminal's keys: Resource temporarily unavailable\r\n"
NO_SCREEN = on_terminal(FAILURE) + b"zize: no graphics window: "
NO_CONNECTION = b"no thread can be started to connect to the X server: Resource temporarily unavailable"
# The screen, the most threads the user may have (the program's own thread counts), and what it says:
# the reader's line at the title, where it could not start, and the graphics failure's reason.
STARTS = [
    ("terminal:16", 1, True, b"the terminal's keys cannot be read"),
    ("terminal:16", 2, False, b"no thread can be started to write the frames: Resource temporarily unavailable"),
    # At 2 the window is not made ahead but when it opens, on the program's thread.
    ("window", 1, True, NO_CONNECTION),
    ("window", 2, False, NO_CONNECTION),
    ("window", 3, False, NO_CONNECTION),
]


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class NoThreadToStart(xsession.XvfbTestCase):
    def test_the_screen_fails_with_the_reason(self):
        for screen, threads, no_reader, reason in STARTS:
            env = self.x.env() if screen == "window" else ts.terminal_env(screen, TERM="xterm")
            with self.subTest(screen=screen, threads=threads), \
                    PtyRun(env=env, controlling=True, limits=[(resource.RLIMIT_NPROC, threads)]) as run:
                self.assertTrue(run.read_until(PROMPT_END), run.output)
                run.send(b"xy")
                self.assertEqual(run.wait(15), 255, run.output[-300:])
                after_title = run.output[run.output.find(PROMPT_END) + len(PROMPT_END):]
                self.assertEqual(after_title.startswith(NO_READER), no_reader, after_title)
                self.assertIn(NO_SCREEN + reason, after_title)
                self.assertNotIn(ENTER, run.output, "the terminal was taken")
                self.assertTrue(run.settings_restored())


if __name__ == "__main__":
    unittest.main()
