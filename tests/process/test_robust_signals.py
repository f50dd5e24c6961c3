# SPDX-License-Identifier: GPL-2.0-or-later
"""Signals and the break key: whatever ends the program leaves the terminal as it found it and takes
the window away; in graphics mode Ctrl-C is no break key but the key code 3."""
import signal
import unittest

import xsession
from xsession import WINDOW_TOOLS, wait_for_page
from zize_proc import F1, TITLE, PtyRun, no_display_env, on_terminal


# The signals that end it at the title screen: test_fault_signals.DeadlySignals.
class AtTheTitleScreen(unittest.TestCase):
    def test_ctrl_c_is_the_break_key_there(self):
        with PtyRun(env=no_display_env(), controlling=True) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
            run.send(b"\x03")
            self.assertEqual(run.wait(), -signal.SIGINT)
            self.assertTrue(run.settings_restored())


@unittest.skipIf(xsession.missing_tools(*WINDOW_TOOLS, "stty"), f"needs {', '.join(WINDOW_TOOLS)} and stty")
class InTheKeyLoop(xsession.XvfbTestCase):
    def start(self):
        run = PtyRun(env=self.x.env(), controlling=True)
        self.addCleanup(run.close)
        self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
        run.send(b"xy")
        window = self.x.find_window()
        self.assertIsNotNone(window, "no window opened")
        return run, window

    def shows(self, window, codes):
        """Whether the window comes to show the page the key codes `codes` leave on screen."""
        _, difference = wait_for_page(self.x, window, xsession.replay(codes))
        return True if difference == "same" else difference

    def test_a_signal_ends_it_with_the_window_gone_and_the_terminal_restored(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                run, _ = self.start()
                run.proc.send_signal(sig)
                self.assertEqual(run.wait(), -sig)
                self.assertTrue(run.settings_restored())
                self.assertTrue(self.x.window_gone())

    def test_the_terminal_hanging_up_ends_it(self):
        run, _ = self.start()
        run.hang_up()
        self.assertEqual(run.wait_for_end(), -signal.SIGHUP)
        self.assertTrue(self.x.window_gone())

    def test_ctrl_c_is_the_key_code_3_and_takes_the_help_box_off(self):
        run, window = self.start()
        run.send(b"\x1bOP")  # F1
        self.assertIs(self.shows(window, F1), True)
        run.send(b"\x03")
        self.assertIs(self.shows(window, F1 + [3]), True)
        self.assertIsNone(run.proc.poll(), "Ctrl-C ended the program")
        run.send(b"\x1b")
        self.assertEqual(run.wait(), 0)
        self.assertTrue(run.settings_restored())
        self.assertTrue(self.x.window_gone())


if __name__ == "__main__":
    unittest.main()
