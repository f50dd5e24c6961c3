# SPDX-License-Identifier: GPL-2.0-or-later
"""The title screen in a real terminal: its text where it belongs, and the keys that leave it; at a
shell prompt of any kind (a user's, root's, none)."""
import itertools
import unittest

import xsession
from tmux_pane import Pane
from xsession import WINDOW_TOOLS, assert_shows
from zize_proc import (FAILURE_LINE as FAILURE, PROMPT, REFUSED, TITLE_LINES as SCREEN, no_display_env, title_shown,
                       typed_arguments)

PROMPTS = ("$ ", "# ", "")


@unittest.skipIf(xsession.missing_tools("tmux", "ps"), "tmux or ps is not installed")
class TitleScreen(unittest.TestCase):
    def start(self, pane, args=""):
        pane.run_zize(args)
        self.assertTrue(pane.wait_for(title_shown), "\n".join(pane.screen()))

    def test_text_and_cursor_before_any_key(self):
        for prompt in PROMPTS:
            with self.subTest(prompt=prompt), Pane(no_display_env(), prompt) as pane:
                self.start(pane)
                self.assertEqual(pane.cursor(), (len(PROMPT), 6))
                self.assertEqual(pane.screen()[7:], [""] * (pane.height - 7))

    def test_keys_that_leave_it(self):
        # With no display, leaving the title screen shows at once as the graphics failure below it.
        cases = [
            ("one ordinary key leaves it up, a second leaves it", [("type", "x"), ("type", "y")], 1),
            ("F1 leaves it at once", [("keys", "F1")], 0),
            ("a cursor key leaves it at once", [("keys", "Up")], 0),
            ("Enter twice", [("keys", "Enter"), ("keys", "Enter")], 1),
        ]
        for (what, presses, presses_that_stay), prompt in zip(cases, itertools.cycle(PROMPTS)):
            with self.subTest(what, prompt=prompt), Pane(no_display_env(), prompt) as pane:
                self.start(pane)
                for n, (how, key) in enumerate(presses):
                    getattr(pane, how)(key)
                    if n < presses_that_stay:
                        self.assertFalse(pane.wait_for(lambda lines: FAILURE in lines, seconds=0.7),
                                         "left after too few keys")
                        self.assertTrue(title_shown(pane.screen()))
                self.assertEqual(pane.status(), 255)
                lines = pane.screen()
                self.assertEqual(lines[:7], SCREEN)
                self.assertEqual(lines[7], FAILURE, "the failure follows on the lines below the prompt")

    def test_arguments(self):
        for (args, refused), prompt in zip(typed_arguments(), itertools.cycle(PROMPTS)):
            with self.subTest(args, prompt=prompt), Pane(no_display_env(), prompt) as pane:
                pane.run_zize(args)
                if not refused:
                    self.assertTrue(pane.wait_for(title_shown), "\n".join(pane.screen()))
                    pane.keys("F1")
                    self.assertEqual(pane.status(), 255)
                else:
                    self.assertEqual(pane.status(), 2)
                    self.assertEqual(pane.screen()[0], REFUSED.decode() + "status=2")


@unittest.skipIf(xsession.missing_tools("tmux", "ps", *WINDOW_TOOLS), f"needs tmux, ps, {', '.join(WINDOW_TOOLS)}")
class TypeAhead(unittest.TestCase):
    def test_keys_beyond_the_two_reach_the_key_loop_in_order(self):
        cases = [
            ("ordinary keys", lambda pane: pane.type("ab++6;"), b"++6;"),
            ("an ordinary key then F1: F1's second code is the first the loop reads", lambda pane: (
                pane.type("a"), pane.keys("F1")), b";"),
        ]
        for (what, typing, codes), prompt in zip(cases, PROMPTS):
            with self.subTest(what, prompt=prompt), xsession.Xvfb() as x, Pane(x.env(), prompt) as pane:
                pane.run_zize()
                self.assertTrue(pane.wait_for(title_shown))
                typing(pane)
                window = x.find_window()
                self.assertIsNotNone(window, "no window opened")
                assert_shows(self, x, window, list(codes), what="the codes beyond the two")
                x.type_keys(window, "Escape")
                self.assertEqual(pane.status(), 0)


if __name__ == "__main__":
    unittest.main()
