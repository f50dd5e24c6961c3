# SPDX-License-Identifier: GPL-2.0-or-later
"""Focus and the keyboard's state: an Alt held when the focus goes elsewhere (Alt+Tab) does not stay
held for the window once it is back, however the focus went (another window took it, or a window
manager's switcher grabbed the keyboard); and Num Lock is as the system has it at start-up."""
import contextlib
import subprocess
import time
import unittest

import xsession
from xlib import Connection
from xsession import WAIT, WINDOW_TOOLS, assert_shows
from zize_proc import PtyRun

MISSING = xsession.missing_tools(*WINDOW_TOOLS, "xmessage")
SETTLE = 0.3  # time for the server and the program to take in a change of focus or grab
# "m" then "+": as letters, nothing then a zoom; with Alt stuck, Alt+M (the code of "2", a move down)
# and Alt+= (a code that does nothing).
LETTERS = ["m", "plus"]
AS_LETTERS = [ord("m"), ord("+")]


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class Focus(unittest.TestCase):
    def each_on_its_own_server(self, cases, body):
        """Runs body(case) for each case, each on a new X server, with what it started cleaned up."""
        for case in cases:
            with self.subTest(case), contextlib.ExitStack() as stack:
                self.cleanup = stack.callback
                self.x = xsession.Xvfb().start()
                stack.callback(self.x.stop)
                body(case)

    def start(self):
        run = PtyRun(env=self.x.env())
        self.cleanup(run.close)
        window = run.open_window(self.x)
        assert_shows(self, self.x, window, [], what="the first picture")
        return window

    def other_window(self):
        other = subprocess.Popen(["xmessage", "-name", "elsewhere", "elsewhere"], env=self.x.env(),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.cleanup(other.wait)
        self.cleanup(other.kill)
        window = self.x.find_window("elsewhere", seconds=WAIT)
        self.assertIsNotNone(window, "the other window did not open")
        return window

    def keyboard(self):
        """A second X client that takes the whole keyboard, as a window manager's switcher does."""
        keyboard = Connection(self.x.display)
        self.cleanup(keyboard.close)
        return keyboard

    def step(self, *args):
        self.x.xdotool(*args)
        time.sleep(SETTLE)

    def test_alt_held_across_a_change_of_focus_does_not_stay_held(self):
        def another_window_takes_the_focus(window):
            other = self.other_window()
            self.step("windowfocus", "--sync", window)
            self.step("keydown", "alt")
            self.step("windowfocus", "--sync", other)
            self.step("keyup", "alt")
            self.step("windowfocus", "--sync", window)

        def a_switcher_grabs_the_keyboard(window):
            keyboard = self.keyboard()
            self.step("windowfocus", "--sync", window)
            self.step("keydown", "alt")
            keyboard.grab_keyboard()
            self.step("keyup", "alt")
            keyboard.ungrab_keyboard()
            time.sleep(SETTLE)

        def back_with_alt_still_held_until_the_switcher_lets_go(window):
            other, keyboard = self.other_window(), self.keyboard()
            self.step("windowfocus", "--sync", other)
            self.step("keydown", "alt")
            keyboard.grab_keyboard()
            self.step("windowfocus", window)
            self.step("keyup", "alt")
            keyboard.ungrab_keyboard()
            time.sleep(SETTLE)

        def letters_after(away):
            window = self.start()
            away(window)
            self.x.xdotool("key", "--delay", "50", *LETTERS)
            assert_shows(self, self.x, window, AS_LETTERS, what=f"{away.__name__}: the letters arrive as letters")

        self.each_on_its_own_server((another_window_takes_the_focus, a_switcher_grabs_the_keyboard,
                                     back_with_alt_still_held_until_the_switcher_lets_go), letters_after)

    def test_num_lock_is_taken_from_the_system_at_start_up(self):
        # Keypad 8: the digit with Num Lock on, Up (0, 72: no command) with it off.
        def keypad_8(case):
            num_lock, codes = case
            if num_lock:
                self.x.xdotool("key", "Num_Lock")
            window = self.start()
            self.x.type_keys(window, "KP_Up")  # the key itself, with no Shift added by xdotool
            assert_shows(self, self.x, window, codes, what=f"keypad 8 with Num Lock {'on' if num_lock else 'off'}")

        self.each_on_its_own_server(((True, [ord("8")]), (False, [0, 72])), keypad_8)


if __name__ == "__main__":
    unittest.main()
