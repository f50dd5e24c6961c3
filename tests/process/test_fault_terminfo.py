# SPDX-License-Identifier: GPL-2.0-or-later
"""The text screen is cleared as the terminal's terminfo entry says: a terminal whose entry has no
clear (TERM=dumb) gets no control bytes at all; one without an entry gets the ANSI sequence."""
import unittest

from zize_proc import ANSI_CLEAR, TITLE, PtyRun, no_display_env, on_terminal

# TERM, and the bytes that clear the screen before the title.
CASES = [("dumb", b""), ("xterm", b"\x1b[H\x1b[2J"), ("screen", b"\x1b[H\x1b[J"),
         ("no-such-terminal", ANSI_CLEAR), (None, ANSI_CLEAR)]


class ClearScreen(unittest.TestCase):
    def test_the_title_follows_the_terminals_own_clear(self):
        for term, clear in CASES:
            env = no_display_env()
            env.pop("TERM", None)
            if term is not None:
                env["TERM"] = term
            with self.subTest(term=term), PtyRun(env=env) as run:
                self.assertTrue(run.read_until(TITLE.split(b"\n")[-1]), run.output)
                self.assertEqual(run.output, clear + on_terminal(TITLE))

    def test_the_option_message_follows_the_same_clear(self):
        for term, clear in CASES[:2]:
            with self.subTest(term=term), PtyRun(["-x"], env=no_display_env(TERM=term)) as run:
                self.assertEqual(run.wait(), 2)
                self.assertEqual(run.output, clear + b"An invalid option was selected...")


if __name__ == "__main__":
    unittest.main()
