"""Focus and the keyboard's state: an Alt held when the focus goes elsewhere (Alt+Tab) does not stay
held for the window once it is back, however the focus went (another window took it, or a window
manager's switcher grabbed the keyboard); and Num Lock is as the system has it at start-up."""
import contextlib
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import xsession  # noqa: E402
from window_support import WAIT, Zize, assert_shows  # noqa: E402

MISSING = xsession.missing_tools("Xvfb", "xdotool", "xwd", "xwininfo", "xdpyinfo", "xmessage")
SETTLE = 0.3  # time for the server and the program to take in a change of focus or grab
# "m" then "+": as letters, nothing then a zoom; with Alt stuck, Alt+M (the code of "2", a move down)
# and Alt+= (a code that does nothing).
LETTERS = ["m", "plus"]
AS_LETTERS = [ord("m"), ord("+")]


class Keyboard:
    """A second X client that takes the whole keyboard, as a window manager's switcher does."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                         ctypes.c_ulong]
        self.x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")

    def grab(self):
        root = self.x.XDefaultRootWindow(self.display)
        status = self.x.XGrabKeyboard(self.display, root, 1, 1, 1, 0)  # owner events, async pointer and keyboard
        self.x.XSync(self.display, 0)
        if status != 0:
            raise RuntimeError(f"the keyboard could not be grabbed ({status})")

    def ungrab(self):
        self.x.XUngrabKeyboard(self.display, 0)
        self.x.XSync(self.display, 0)

    def close(self):
        self.x.XCloseDisplay(self.display)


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
        run = Zize(self.x.env())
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
        keyboard = Keyboard(self.x.display)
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
            keyboard.grab()
            self.step("keyup", "alt")
            keyboard.ungrab()
            time.sleep(SETTLE)

        def back_with_alt_still_held_until_the_switcher_lets_go(window):
            other, keyboard = self.other_window(), self.keyboard()
            self.step("windowfocus", "--sync", other)
            self.step("keydown", "alt")
            keyboard.grab()
            self.step("windowfocus", window)
            self.step("keyup", "alt")
            keyboard.ungrab()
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
