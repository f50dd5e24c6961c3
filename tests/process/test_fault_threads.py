# SPDX-License-Identifier: GPL-2.0-or-later
"""Keys typed into the terminal while the window is being made: the reader thread wakes the window
as it opens. Built with ThreadSanitizer (scripts/test.sh builds it so), the run must give no report:
the window's wake pipe is made before the window can be woken."""
import glob
import sys
import tempfile
import time
import unittest

import xsession
from zize_proc import TITLE, PtyRun, built_with_thread_sanitizer, on_terminal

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


if __name__ == "__main__":
    unittest.main()
