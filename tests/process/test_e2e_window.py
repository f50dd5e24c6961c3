# SPDX-License-Identifier: GPL-2.0-or-later
"""End to end, with a display: zize started at a shell prompt in a tmux pane whose DISPLAY is a
private Xvfb, typed at in the pane (tmux) and in its window (xdotool), and checked on what a person
sees: the pane's text and the window's pixels. Every pixel of the page the window shows is compared
with the page the program's own code draws in memory for the same key codes (zize_replay), read at
each page pixel's centre through the window's letterbox, and outside the letterbox the window must be
black."""
import unittest

import xsession
from picture import RUNS, lit_extent, picture_faults, render_map1
from tmux_pane import Pane, terminal_faults
from xlib import Connection
from xsession import Xvfb, assert_shows
from zize_proc import F1, PROMPT, TITLE_LINES, title_shown, wait_until

MISSING = xsession.missing_tools("tmux", "ps", "stty", "Xvfb", "xdotool", "xwd", "xwininfo", "xdpyinfo", "xprop")
SETTLE = 1.0  # how long a key that must change nothing is given to show that it changes nothing
LETTER_Q = [113]
PLUS = [43]
BOX = (99, 99, 251, 196)  # the help box's rectangle on the page, corners included
CORNERS = {(99, 99), (251, 99), (99, 196), (251, 196)}
MESSAGE = (100, 100, 100 + 22 * 8 - 1, 107)  # "Pretty large ain't it?" in the 8 x 8 font


def region(page, left, top, right, bottom):
    return {(x, y): page[y * xsession.PAGE_WIDTH + x]
            for y in range(top, bottom + 1) for x in range(left, right + 1)}


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class Window(unittest.TestCase):
    def setUp(self):
        self.x = Xvfb().start()
        self.addCleanup(self.x.stop)
        self.pane = Pane(self.x.env()).__enter__()
        self.addCleanup(self.pane.__exit__)

    # Steps

    def start(self):
        """zize at the prompt, up to its title screen, before any key."""
        pane = self.pane
        pane.run_zize()
        self.assertTrue(pane.wait_for(title_shown), "no title screen:\n" + "\n".join(pane.screen()))
        lines = pane.screen()
        self.assertEqual(lines[:7], TITLE_LINES)
        self.assertEqual(lines[7:], [""] * (pane.height - 7))
        self.assertEqual(pane.cursor(), (len(PROMPT), 6), "the cursor at the end of the prompt")

    def open_window(self, keys=("F1",)):
        """Types `keys` in the pane (F1 by default: one press gives both codes); the window must open."""
        self.pane.keys(*keys)
        window = self.x.find_window("Zize", seconds=15)
        self.assertIsNotNone(window, "no window titled Zize opened:\n" + "\n".join(self.pane.screen()))
        # Its first size: 640 x 480, the largest multiple of it that fits this 1280 x 1024 screen.
        self.assertEqual(self.x.window_geometry(window), (640, 480))
        return window

    def assert_shows(self, window, codes, what):
        """The window shows the page the program draws for `codes`; returns that page."""
        return assert_shows(self, self.x, window, codes, what=what).page()

    def assert_ended_cleanly(self, window):
        """zize has ended with status 0: its window gone, the terminal cleared and as it was before."""
        pane = self.pane
        self.assertEqual(pane.status(), 0, "\n".join(pane.screen()))
        self.assertTrue(wait_until(lambda: not self.x.window_exists(window)), "the window is still there")
        self.assertEqual(self.x.xdotool("search", "--name", "^Zize$", check=False), "",
                         "a window titled Zize is left")
        # Cleared: nothing of the title screen is left, only what the shell wrote afterwards.
        cleared = ["status=0", pane.prompt] + [""] * (pane.height - 2)
        pane.wait_for(lambda lines: lines == cleared)
        self.assertEqual(pane.screen(), cleared)
        self.assertEqual(terminal_faults(pane), [])

    # Tests

    def test_one_key_leaves_the_title_up_a_second_opens_the_window_on_the_home_view_esc_ends(self):
        self.start()
        self.pane.type("a")
        self.assertIsNone(self.x.find_window("Zize", seconds=SETTLE), "a window opened after one key")
        self.assertEqual(self.pane.screen()[:7], TITLE_LINES)
        self.assertEqual(self.pane.cursor(), (len(PROMPT), 6), "the key is not echoed")
        window = self.open_window(keys=("b",))

        page = self.assert_shows(window, [], "the first picture at the home view")
        self.assertEqual(picture_faults(page), [], "the picture where its runs lie, in their colours")
        extent, colours = lit_extent(page)
        self.assertEqual(extent, (267, 337, 39, 149), "the picture spans x 267 ... 337, y 39 ... 149")
        self.assertEqual(colours, {run[0] for run in RUNS}, "every run's colour is seen")
        self.assertEqual(page, render_map1(), "the picture as the stroke rules draw map1")

        self.x.type_keys(window, "Escape")
        self.assert_ended_cleanly(window)

    def test_f1_in_the_terminal_leaves_the_title_at_once_and_its_codes_are_consumed(self):
        self.start()
        window = self.open_window(keys=("F1",))
        self.assert_shows(window, [], "the home view without the help box")
        self.x.type_keys(window, "Escape")
        self.assert_ended_cleanly(window)

    def test_help_box_comes_and_goes_and_nine_pluses_show_the_message(self):
        self.start()
        window = self.open_window()
        home = self.assert_shows(window, [], "the home view")

        self.x.type_keys(window, "F1")
        page = self.assert_shows(window, F1, "the help box after F1 in the window")
        box = region(page, *BOX)
        inside = {p: c for p, c in box.items() if 102 <= p[0] <= 248 and 102 <= p[1] <= 193}
        frame = {p: c for p, c in box.items() if p not in CORNERS and p not in inside}
        self.assertEqual({box[p] for p in CORNERS}, {0}, "the box's corners are black")
        self.assertEqual(set(frame.values()), {14}, "a yellow frame, three pixels wide")
        self.assertEqual(set(inside.values()), {6, 15}, "brown inside, white text")
        self.assertGreater(sum(1 for c in inside.values() if c == 15), 500, "nine lines of white text")
        outside = [n for n in range(len(page)) if page[n] != home[n] and
                   (n % xsession.PAGE_WIDTH, n // xsession.PAGE_WIDTH) not in box]
        self.assertEqual(outside, [], "the box changes nothing outside its rectangle")

        self.x.type_keys(window, "q")
        page = self.assert_shows(window, F1 + LETTER_Q, "a letter takes the box off")
        self.assertEqual(page, home, "the picture under the box is back")

        self.x.type_keys(window, *["plus"] * 8)
        at_9 = self.assert_shows(window, F1 + LETTER_Q + PLUS * 8, "magnification 9")
        self.x.type_keys(window, "plus")
        at_10 = self.assert_shows(window, F1 + LETTER_Q + PLUS * 9, "magnification 10, with the message")
        message = region(at_10, *MESSAGE)
        self.assertGreater(sum(1 for c in message.values() if c == 15), 100, "white text at (100, 100)")
        self.assertNotEqual(region(at_9, *MESSAGE), message)

        self.x.type_keys(window, "Escape")
        self.assert_ended_cleanly(window)

    def test_closing_the_window_ends_it_as_esc_does(self):
        self.start()
        window = self.open_window()
        self.assert_shows(window, [], "the home view")
        self.assertIn("WM_DELETE_WINDOW", self.x.protocols(window), "the window accepts a close request")
        with Connection(self.x.display) as connection:
            connection.request_close(window)
        self.assert_ended_cleanly(window)

    def test_a_larger_window_shows_the_page_letterboxed_on_black(self):
        self.start()
        window = self.open_window()
        self.assert_shows(window, [], "the home view")
        self.x.type_keys(window, "F1")
        # At the screen's top left corner, so that the whole window is on the screen and can be dumped.
        self.x.move_to_corner(window)
        for width, height in ((1000, 600), (700, 900), (641, 481), (640, 480)):
            with self.subTest(size=(width, height)):
                self.x.xdotool("windowsize", "--sync", window, str(width), str(height))
                self.assertTrue(wait_until(lambda: self.x.window_geometry(window) == (width, height)))
                assert_shows(self, self.x, window, F1, (width, height), f"the page letterboxed in {width} x {height}")
        self.x.type_keys(window, "Escape")
        self.assert_ended_cleanly(window)


if __name__ == "__main__":
    unittest.main()
