# SPDX-License-Identifier: GPL-2.0-or-later
"""The whole binary from the command line: options, the title screen, the run to ESC, no display."""
import subprocess
import unittest

from zize_proc import ARGUMENTS, BIN, FAILURE, REFUSED, TITLE, PtyRun, no_display_env, on_terminal


class CommandLine(unittest.TestCase):
    def test_an_option_is_refused_with_status_2_and_anything_else_shows_the_title(self):
        for args, refused in ARGUMENTS:
            with self.subTest(args=[a[:10] for a in args[:3]]), PtyRun(args, env=no_display_env()) as run:
                if refused:
                    self.assertEqual(run.wait(), 2)
                    self.assertEqual(run.output, run.clear + REFUSED)
                    continue
                self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
                self.assertEqual(run.output, run.clear + on_terminal(TITLE))
                run.send(b"a")
                run.send(b"b")
                self.assertEqual(run.wait(), 255)

    def test_an_option_with_output_not_a_terminal_writes_only_the_message(self):
        done = subprocess.run([BIN, "-x"], stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, REFUSED)


class NoDisplay(unittest.TestCase):
    def test_failure_bytes_follow_the_prompt_and_status_is_255(self):
        with PtyRun(env=no_display_env()) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)))
            run.send(b"\x1bOP")  # F1: two codes with one press
            self.assertEqual(run.wait(), 255)
            self.assertTrue(run.output.startswith(run.clear + on_terminal(TITLE + FAILURE)), run.output)

    def test_failure_bytes_exact_with_pipes(self):
        cases = [("no display named", no_display_env()),
                 ("a display no server answers on", no_display_env(DISPLAY=":4095"))]
        for what, env in cases:
            with self.subTest(what):
                done = subprocess.run([BIN], input=b"ab", capture_output=True, timeout=10, env=env)
                self.assertEqual(done.returncode, 255)
                self.assertEqual(done.stdout, TITLE + FAILURE)
                self.assertRegex(done.stderr, rb"^zize: no graphics window: [^\n]+\n$", "one line naming the reason")


class WholeRun(unittest.TestCase):
    """SDL's offscreen driver, asked for by name, stands in for a display here."""

    def test_two_keys_then_esc_ends_with_a_cleared_terminal_and_status_0(self):
        with PtyRun(env=no_display_env(SDL_VIDEODRIVER="offscreen")) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)))
            run.send(b"x")
            run.send(b"y")
            run.send(b"++\x1b")
            self.assertEqual(run.wait(), 0)
            self.assertTrue(run.output.endswith(run.clear), run.output[-40:])


if __name__ == "__main__":
    unittest.main()
