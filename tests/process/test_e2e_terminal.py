# SPDX-License-Identifier: GPL-2.0-or-later
"""End to end, in a real terminal with no display: zize started at a shell prompt in a tmux pane,
as a user starts it. Checked on the pane's text, its cursor, the bytes written to it, the exit
status the shell prints, and the terminal's settings afterwards."""
import re
import unittest

import xsession
from tmux_pane import Pane, terminal_faults
from zize_proc import FAILURE, FAILURE_LINE, PROMPT, TITLE, TITLE_LINES, no_display_env, on_terminal, title_shown

MISSING = xsession.missing_tools("tmux", "ps", "stty")
SETTLE = 1.0  # how long a key that must change nothing is given to show that it changes nothing


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class NoDisplay(unittest.TestCase):
    def setUp(self):
        self.pane = Pane(no_display_env()).__enter__()
        self.addCleanup(self.pane.__exit__)

    def start(self, args=""):
        pane = self.pane
        pane.run_zize(args)
        self.assertTrue(pane.wait_for(title_shown), "no title screen:\n" + "\n".join(pane.screen()))

    def assert_title_before_any_key(self):
        pane = self.pane
        lines = pane.screen()
        self.assertEqual(lines[:7], TITLE_LINES)
        self.assertEqual(lines[7:], [""] * (pane.height - 7), "nothing below the prompt")
        self.assertEqual(pane.cursor(), (len(PROMPT), 6), "the cursor at the end of the prompt")
        self.assertEqual(pane.screen(attributes=True), lines, "plain text, no colours or attributes")
        # The bytes: the screen cleared, then the title with its tabs, the prompt with no line break.
        self.assertEqual(self.pane.output_after(self.pane.clear, ends=PROMPT.encode()), on_terminal(TITLE))

    def assert_failure_below_the_prompt(self):
        pane = self.pane
        self.assertEqual(pane.status(), 255)
        lines = pane.screen()
        self.assertEqual(lines[:9], TITLE_LINES + [FAILURE_LINE, ""], "\n".join(lines))
        # The program's bytes as the terminal passes them on (each line feed as CR LF, so the CR LF
        # the program writes arrives as CR CR LF).
        written, want = pane.output_after(pane.clear, ends=pane.prompt_bytes), on_terminal(TITLE + FAILURE)
        self.assertEqual(written[:len(want)], want, "the exact failure bytes right after the prompt")
        # What follows them: at most the program's own note on standard error, then the shell.
        rest = written[len(want):]
        self.assertRegex(rest, re.compile(rb"\A(zize: [^\r\n]*\r\n)?status=255\r\n" + re.escape(pane.prompt_bytes) +
                                          rb"\Z"))
        self.assertEqual(terminal_faults(pane), [])

    def test_title_screen_then_f1_gives_the_failure_at_once(self):
        self.start()
        self.assert_title_before_any_key()
        self.pane.keys("F1")
        self.assert_failure_below_the_prompt()

    def test_one_ordinary_key_leaves_the_title_up_and_a_second_leaves_it(self):
        self.start()
        self.pane.type("a")
        self.assertFalse(self.pane.wait_for(lambda lines: not title_shown(lines) or len(lines[6]) > len(PROMPT)
                                            or any(lines[7:]), seconds=SETTLE),
                         "the title screen changed after one key:\n" + "\n".join(self.pane.screen()))
        self.assertEqual(self.pane.cursor(), (len(PROMPT), 6), "the key is not echoed")
        self.pane.type("b")
        self.assert_failure_below_the_prompt()

    def test_an_option_writes_the_message_without_a_line_break_and_exits_2(self):
        self.pane.run_zize("-x")
        self.assertEqual(self.pane.status(), 2)
        lines = self.pane.screen()
        self.assertEqual(lines[0], "An invalid option was selected...status=2", "\n".join(lines))
        self.assertEqual(lines[1:], [self.pane.prompt] + [""] * (self.pane.height - 2))
        self.assertEqual(self.pane.output_after(self.pane.clear, ends=self.pane.prompt_bytes),
                         b"An invalid option was selected...status=2\r\n" + self.pane.prompt_bytes)
        self.assertEqual(terminal_faults(self.pane), [])

    def test_an_option_after_another_argument_is_not_looked_at(self):
        self.start("map -x")
        self.assert_title_before_any_key()
        self.pane.keys("F1")
        self.assert_failure_below_the_prompt()


if __name__ == "__main__":
    unittest.main()
