"""Signals and the break key: whatever ends the program leaves the terminal as it found it and takes
the window away; in graphics mode Ctrl-C is no break key but the key code 3."""
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import xsession  # noqa: E402
from robust_support import TerminalRun, window_gone, window_tools_missing  # noqa: E402
from zize_proc import TITLE, no_display_env, on_terminal  # noqa: E402

F1 = b"\x1bOP"


class AtTheTitleScreen(unittest.TestCase):
    def test_a_signal_ends_it_by_that_signal_with_the_terminal_restored(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name), TerminalRun(env=no_display_env()) as run:
                self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
                self.assertNotEqual(run.settings(), run.before, "the title screen waits with echo off")
                run.proc.send_signal(sig)
                self.assertEqual(run.wait(), -sig)
                self.assertTrue(run.settings_restored())

    def test_ctrl_c_is_the_break_key_there(self):
        with TerminalRun(env=no_display_env()) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
            run.send(b"\x03")
            self.assertEqual(run.wait(), -signal.SIGINT)
            self.assertTrue(run.settings_restored())


@unittest.skipIf(window_tools_missing(), "Xvfb, xdotool, xwd, xdpyinfo or stty is not installed")
class InTheKeyLoop(xsession.XvfbTestCase):
    def start(self):
        run = TerminalRun(env=self.x.env())
        self.addCleanup(run.close)
        self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
        run.send(b"xy")
        window = self.x.find_window()
        self.assertIsNotNone(window, "no window opened")
        return run, window

    def shows(self, window, codes):
        """Whether the window comes to show the page the key codes `codes` leave on screen."""
        want = xsession.replay(codes)
        got = None
        for _ in range(100):
            got = xsession.page_from_capture(*self.x.capture(window))
            if got == want:
                return True
        return xsession.describe_difference(got, want)

    def test_a_signal_ends_it_with_the_window_gone_and_the_terminal_restored(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                run, _ = self.start()
                run.proc.send_signal(sig)
                self.assertEqual(run.wait(), -sig)
                self.assertTrue(run.settings_restored())
                self.assertTrue(window_gone(self.x))

    def test_the_terminal_hanging_up_ends_it(self):
        run, _ = self.start()
        run.hang_up()
        self.assertEqual(run.wait_for_end(), -signal.SIGHUP)
        self.assertTrue(window_gone(self.x))

    def test_ctrl_c_is_the_key_code_3_and_takes_the_help_box_off(self):
        run, window = self.start()
        run.send(F1)
        self.assertIs(self.shows(window, [0, 59]), True)
        run.send(b"\x03")
        self.assertIs(self.shows(window, [0, 59, 3]), True)
        self.assertIsNone(run.proc.poll(), "Ctrl-C ended the program")
        run.send(b"\x1b")
        self.assertEqual(run.wait(), 0)
        self.assertTrue(run.settings_restored())
        self.assertTrue(window_gone(self.x))


if __name__ == "__main__":
    unittest.main()
