# SPDX-License-Identifier: GPL-2.0-or-later
"""The Wayland compositor goes away (weston, its X11 backend in a private Xvfb, killed): while the
title screen waits with the window already made, at moments spread over the window's making, and
with the window open. Each time the program ends as for a lost X server, with status 1 and one line
naming the lost display; or, when the compositor was gone before the program reached it, with the
graphics failure. Never a hang, a busy loop or a crash."""
import unittest

import xsession
from usage import wait_idle
from weston import SOCKET, Weston
from xsession import PAGE_HEIGHT, PAGE_WIDTH, WINDOW_TOOLS
from zize_proc import FAILURE, TITLE, PtyRun, built_with_thread_sanitizer, on_terminal, wait_until

MISSING = xsession.missing_tools(*WINDOW_TOOLS, "weston", "stty")
PROMPT_END = on_terminal(TITLE).split(b"\n")[-1]
LOST = f"zize: lost the Wayland display {SOCKET}: the compositor has gone".encode()
OUTPUT = (800, 600)
# How long the end may take: a busy loop or a hang never ends at all.
ENDS_WITHIN = 60 if built_with_thread_sanitizer() else 20


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class CompositorGoesAway(unittest.TestCase):
    def start(self, kill_after_ms=None):
        """An Xvfb, weston in it and the program at its title screen, as a native client of weston;
        with `kill_after_ms`, weston is killed so long after the program starts."""
        x = xsession.Xvfb(OUTPUT[0] + 100, OUTPUT[1] + 100).start()
        self.addCleanup(x.stop)
        weston = Weston(x, *OUTPUT).start()
        self.addCleanup(weston.stop)
        run = PtyRun(env=weston.client_env(), controlling=True)
        self.addCleanup(run.close)
        if kill_after_ms is not None:
            wait_until(lambda: False, kill_after_ms / 1000, step=0.001)
            weston.kill()
        self.assertTrue(run.read_until(PROMPT_END), f"no title screen: {run.output!r}")
        return x, weston, run

    def assert_lost_display(self, run, may_fail_graphics=False):
        status = run.wait(ENDS_WITHIN)
        self.assertIsNotNone(status, f"still running: {run.output[-300:]!r}")
        if may_fail_graphics and status == 255:  # gone before the program reached it: no window at all
            self.assertIn(on_terminal(FAILURE), run.output)
        else:
            self.assertEqual(status, 1, run.output[-600:])
            self.assertEqual(run.output.count(LOST), 1, run.output[-600:])
        self.assertTrue(run.settings_restored())

    def test_while_the_title_waits_with_the_window_made(self):
        x, weston, run = self.start()
        self.assertTrue(wait_idle(run.proc.pid), "the window is never made")
        weston.kill()
        run.send(b"xy")
        self.assert_lost_display(run)

    def test_while_the_window_is_made(self):
        # The window is made from the title's first wait on, some milliseconds after the start; SDL
        # crashed in SDL_Init when the compositor went 4 to 6 ms after the start (the release build).
        for delay_ms in [0, 2, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 30, 50, 80, 120]:
            with self.subTest(delay_ms=delay_ms):
                x, weston, run = self.start(kill_after_ms=delay_ms)
                run.send(b"xy")
                self.assert_lost_display(run, may_fail_graphics=True)
                self.doCleanups()

    def test_with_the_window_open(self):
        x, weston, run = self.start()
        run.send(b"xy")

        def window_shown():
            capture = x.capture(weston.window)
            black = sum(1 for y in range(capture.height) for v in capture.row(y) if v == 0)
            return black >= PAGE_WIDTH * PAGE_HEIGHT // 2
        self.assertTrue(wait_until(window_shown, xsession.WAIT, step=0.1), "no window in weston")
        weston.kill()
        self.assert_lost_display(run)


if __name__ == "__main__":
    unittest.main()
