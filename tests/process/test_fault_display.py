# SPDX-License-Identifier: GPL-2.0-or-later
"""The X server at its limits: a window made as large as X allows is taken back within the window's
largest size and the program goes on; a server that accepts the connection and never answers is
given up after a few seconds with the graphics failure and a reason; a server that dies while the
window is being created ends the program as a lost server does at any other time."""
import re
import sys
import time
import unittest

import xsession
from usage import memory_kb
from xsession import HeldDisplay, SilentDisplay
from zize_proc import FAILURE, TITLE, PtyRun, no_display_env, on_terminal

MISSING = xsession.missing_tools("Xvfb", "xdotool", "xwd", "xwininfo", "xdpyinfo", "stty")
PROMPT_END = on_terminal(TITLE).split(b"\n")[-1]
LARGEST = (5120, 3840)  # 640 x 480 by the scaling plan's largest factor, 8; the test screen is smaller
# Xlib's message for a lost server, in its two forms (the second when the error is not a broken pipe).
LOST_SERVER = re.compile(rb"X connection to \S+ broken|XIO:  fatal IO error \d+ .* on X server")


def start(env):
    run = PtyRun(env=env, controlling=True)
    if not run.read_until(PROMPT_END):
        run.close()
        raise AssertionError(f"no title screen: {run.output!r}")
    return run


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class HugeWindow(xsession.XvfbTestCase):
    def test_a_resize_storm_is_kept_within_the_largest_size(self):
        env = self.x.env()
        # SDL's software renderer (the sanitizer builds use it) asks for a frame of the window's new
        # size before the program can take the window back; at 32767 x 32766 that size overflows
        # SDL's int and the allocation fails, which SDL survives. The sanitizers would abort there.
        for options in ("ASAN_OPTIONS", "TSAN_OPTIONS"):
            env[options] = ":".join(filter(None, [env.get(options), "allocator_may_return_null=1"]))
        run = start(env)
        self.addCleanup(run.close)
        run.send(b"xy")
        window = self.x.window_of(run.proc.pid)
        self.assertIsNotNone(window, run.output)
        time.sleep(0.5)
        at_start = memory_kb(run.proc.pid)[0]
        for size in [(8200, 8200), (16384, 16384), (640, 480), (32767, 32766), (9000, 9000), (640, 480)]:
            self.x.xdotool("windowsize", window, str(size[0]), str(size[1]), check=False)
            end = time.monotonic() + 10
            want = (min(size[0], LARGEST[0]), min(size[1], LARGEST[1]))
            while self.x.window_geometry(window) != want and time.monotonic() < end:
                time.sleep(0.05)
            self.assertEqual(self.x.window_geometry(window), want, f"asked for {size}")
            time.sleep(0.3)  # a frame at that size
            self.assertIsNone(run.proc.poll(), f"ended at {size}")
        print(f"\nRSS at start {at_start // 1024} MB, after the storm back at 640 x 480 "
              f"{memory_kb(run.proc.pid)[0] // 1024} MB, highest {memory_kb(run.proc.pid)[1] // 1024} MB",
              file=sys.stderr)
        self.x.xdotool("windowfocus", "--sync", window, check=False)
        self.x.xdotool("key", "Escape")
        self.assertEqual(run.wait_for_end(10), 0)
        self.assertTrue(self.x.window_gone(window=window))
        self.assertTrue(run.settings_restored())


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class ServerThatNeverAnswers(unittest.TestCase):
    def test_it_is_given_up_with_the_graphics_failure_and_a_reason(self):
        with SilentDisplay() as display:
            run = start(no_display_env(DISPLAY=display.display))
            self.addCleanup(run.close)
            asked = time.monotonic()
            run.send(b"xy")
            self.assertEqual(run.wait(15), 255, "still waiting for the server")
            self.assertLess(time.monotonic() - asked, 10)
            self.assertIn(PROMPT_END + on_terminal(FAILURE), run.output)
            self.assertIn(f"zize: no graphics window: the X server at {display.display} accepted the connection"
                          .encode(), run.output)
            self.assertTrue(run.settings_restored())


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class ServerDiesWhileTheWindowIsMade(unittest.TestCase):
    def test_the_end_is_that_of_a_lost_server(self):
        # The server is killed at moments spread over the window's creation.
        for delay_ms in [0, 5, 10, 15, 20, 25, 30, 35, 40, 50, 60, 80] * 2:
            with self.subTest(delay_ms=delay_ms), xsession.Xvfb() as x, HeldDisplay(x) as held:
                run = start(held.env())
                try:
                    run.send(b"xy")
                    time.sleep(delay_ms / 1000)
                    held.kill_server()
                    status = run.wait(15)
                    if status == 255:  # gone before the program connected: no window at all
                        self.assertIn(on_terminal(FAILURE), run.output)
                    else:
                        self.assertEqual(status, 1, run.output[-300:])
                        self.assertRegex(run.output, LOST_SERVER)
                    self.assertTrue(run.settings_restored())
                finally:
                    run.close()


if __name__ == "__main__":
    unittest.main()
