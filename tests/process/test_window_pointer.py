# SPDX-License-Identifier: GPL-2.0-or-later
"""The mouse in the window, under Xvfb with xdotool: every case of the pointer's table of gestures
(tests/data/pointer_gestures.txt) made with the mouse and its wheel ends on the picture that the
case's keys give typed, as the program draws it in memory (zize_replay); a key typed afterwards
shows that no more keys came. The cases take turns at the window's first size and at a wider one,
where the picture has black bars either side and no page pixel is one window pixel. While a drag is
under way the pointer takes another shape, and the arrow is back once the picture has caught up. A
pinch needs a touch device, which Xvfb has not: its cases are skipped."""
import contextlib
import math
import unittest

import pointer_cases
import xsession
from xlib import Connection
from xsession import PAGE_HEIGHT, PAGE_WIDTH, WAIT, WINDOW_TOOLS, assert_shows
from zize_proc import F1, PtyRun, wait_until

MISSING = xsession.missing_tools(*WINDOW_TOOLS)
TYPED = {"+": "plus", "-": "minus", ".": "period"}  # xdotool's names for the table's keys
MOVE_PIXELS = 6  # window pixels between two of a drag's motions
SIZES = ((640, 480), (1000, 600))  # the window's first size on this screen, and one with bars


def pixel_at(value, offset, length, page_length):
    """The window pixel along an axis whose centre is nearest page coordinate `value`, for a picture
    `length` pixels long from `offset`."""
    return offset + max(0, min(length - 1, round(value * length / page_length - 0.5)))


def travel(distance, length, page_length):
    """Window pixels along an axis for a travel of at least `distance` page pixels and less than one
    more: exactly `distance` where a window pixel is a page pixel; else never a whole number of page
    pixels, where rounding the other way would give one key fewer."""
    wanted = round(abs(distance))
    if wanted == 0:
        return 0
    pixels = math.ceil(wanted * length / page_length)
    if length != page_length and pixels * page_length == wanted * length:
        pixels += 1
    return pixels if distance >= 0 else -pixels


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class PointerInTheWindow(xsession.XvfbTestCase):
    def open(self, size):
        run = PtyRun(env=self.x.env())
        self.cleanup(run.close)
        self.window = run.open_window(self.x)
        assert_shows(self, self.x, self.window, [], what="the first picture")
        if self.x.window_geometry(self.window) != size:
            self.x.move_to_corner(self.window)  # where all of the larger window is on the screen
            self.x.xdotool("windowsize", "--sync", self.window, *map(str, size))
            assert_shows(self, self.x, self.window, [], size, f"the first picture at {size[0]} x {size[1]}")
        width, height = self.x.window_geometry(self.window)
        self.box = xsession.letterbox(width, height)
        self.connection = Connection(self.x.display)
        self.cleanup(self.connection.close)

    def at(self, point):
        x0, y0, w, h = self.box
        return pixel_at(point[0], x0, w, PAGE_WIDTH), pixel_at(point[1], y0, h, PAGE_HEIGHT)

    def mouse(self, *args):
        self.x.xdotool(*[str(a) for a in args])

    def move_to(self, x, y):
        return ["mousemove", "--window", self.window, x, y]

    def drag(self, start, end):
        x0, y0, w, h = self.box
        wx, wy = self.at(start)
        dx = travel(end[0] - start[0], w, PAGE_WIDTH)
        dy = travel(end[1] - start[1], h, PAGE_HEIGHT)
        self.mouse(*self.move_to(wx, wy))
        arrow = self.connection.cursor_shape()
        steps = max(1, math.ceil(max(abs(dx), abs(dy)) / MOVE_PIXELS))
        moves = []
        for n in range(1, steps + 1):
            moves += ["sleep", "0.01"] + self.move_to(wx + round(dx * n / steps), wy + round(dy * n / steps))
        self.mouse("mousedown", 1, *moves)
        self.assertTrue(wait_until(lambda: self.connection.cursor_shape() != arrow, WAIT),
                        "the pointer's shape says a drag is under way")
        self.mouse("mouseup", 1)
        self.assertTrue(wait_until(lambda: self.connection.cursor_shape() == arrow, WAIT),
                        "the arrow is back once the picture has caught up with the drag")

    def perform(self, gesture):
        if gesture.kind == "wheel":
            self.mouse(*self.move_to(*self.at((PAGE_WIDTH / 2, PAGE_HEIGHT / 2))))
            notches = round(gesture.values)
            self.mouse("click", "--repeat", abs(notches), "--delay", 30, 4 if notches > 0 else 5)
        elif gesture.kind == "double":
            self.mouse(*self.move_to(*self.at(gesture.values)), "click", "--repeat", 2, "--delay", 100, 1)
        elif gesture.kind == "drag":
            self.drag(*gesture.values)
        else:
            raise AssertionError(f"no such gesture in the window: {gesture.kind}")

    def test_every_gesture_ends_on_the_picture_of_its_keys(self):
        for n, case in enumerate(pointer_cases.cases()):
            size = SIZES[n % len(SIZES)]
            with self.subTest(case.name, size=size), contextlib.ExitStack() as stack:
                self.cleanup = stack.callback
                if any(g.kind == "pinch" for g in case.gestures):
                    self.skipTest("a pinch needs a touch device, which Xvfb has not")
                self.open(size)
                if case.setup:
                    self.x.type_keys(self.window, *[TYPED.get(chr(c), chr(c)) for c in case.setup])
                    assert_shows(self, self.x, self.window, case.setup, what="the keys typed first")
                for gesture in case.gestures:
                    self.perform(gesture)
                codes = case.setup + case.keys
                assert_shows(self, self.x, self.window, codes, what="the picture of the gestures' keys")
                self.x.type_keys(self.window, "F1")
                assert_shows(self, self.x, self.window, codes + F1, what="no key came after them")


if __name__ == "__main__":
    unittest.main()
