# SPDX-License-Identifier: GPL-2.0-or-later
"""A flood of zoom keys piped into the program with its window open: every key is handled, the
frames shown while keys are queued are few, and the last one is shown."""
import os
import subprocess
import tempfile
import unittest

import present_log
import xsession
from usage import wait_idle
from xsession import WAIT
from zize_proc import BIN

KEYS = 20000


def flood():
    """KEYS zoom keys, "+" and "-" in turn, except that every 400th "-" is a "+": the magnification
    ends at 101, and a key lost anywhere (or a run of them) leaves it elsewhere."""
    return bytes(ord("+") if n % 2 == 0 or n % 400 == 399 else ord("-") for n in range(KEYS))


class Flood(unittest.TestCase):
    def setUp(self):
        missing = xsession.missing_tools("Xvfb", "xdotool", "xwd", "xdpyinfo")
        if present_log.compiler() is None:
            missing += xsession.missing_tools("cc") or ["cc"]
        if missing:
            self.skipTest("needs " + ", ".join(missing))

    def test_every_key_is_handled_and_the_last_frame_shown(self):
        keys = flood()
        want = xsession.replay(keys)
        self.assertGreater(sum(1 for p in want if p), 100, "the last page shows part of the picture")
        with tempfile.TemporaryDirectory() as directory, xsession.Xvfb() as x:
            log = os.path.join(directory, "presents")
            env = present_log.preload(x.env(), present_log.build(directory), log)
            proc = subprocess.Popen([BIN], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, env=env)
            try:
                proc.stdin.write(b"ab")
                proc.stdin.flush()
                window = x.find_window("Zize", seconds=WAIT)
                self.assertIsNotNone(window, "no window")
                self.assertTrue(wait_idle(proc.pid, seconds=WAIT), "busy before the keys")
                before = len(present_log.presents(log))

                proc.stdin.write(keys)
                proc.stdin.flush()
                self.assertTrue(wait_idle(proc.pid, seconds=300), "still busy")
                page = x.capture(window).page()
                self.assertTrue(page == want, "the window does not show the last frame: "
                                + xsession.describe_difference(page, want))
                # One frame per display refresh while keys are queued, not one per redraw.
                shown = len(present_log.presents(log)) - before
                self.assertGreaterEqual(shown, 1)
                self.assertLess(shown, KEYS // 4, f"{shown} frames presented for {KEYS} redraws")

                proc.stdin.write(b"\x1b")
                proc.stdin.close()
                self.assertEqual(proc.wait(WAIT), 0, proc.stderr.read()[-2000:])
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
                proc.stderr.close()


if __name__ == "__main__":
    unittest.main()
