# SPDX-License-Identifier: GPL-2.0-or-later
"""Standard input and output that end, close or flood: the program never hangs, never spins, never
grows, and leaves the terminal as it found it.

When standard input ends (or is closed), no key can come from it any more: at the title screen that
reads as ESC, so the title screen is left at once and, with a display, the window opens; from then on
the keys come from the window alone."""
import fcntl
import os
import subprocess
import threading
import time
import unittest

import xsession
from usage import idle_cpu, memory_kb, under_address_sanitizer
from xsession import WINDOW_TOOLS, assert_shows
from zize_proc import FAILURE, TITLE, PtyRun, built_with_thread_sanitizer, no_display_env, on_terminal


# Generous: a program that polls or spins uses far more, one that waits uses next to none.
IDLE_CPU_LIMIT = 0.2


def closed_pipe():
    """The write end of a pipe whose read end is already closed."""
    read, write = os.pipe()
    os.close(read)
    return write


class NoDisplay(unittest.TestCase):
    def test_input_that_ends_or_is_closed_at_the_title_screen_gives_the_failure_at_once(self):
        for what, options in [("at its end", {"stdin": subprocess.DEVNULL}), ("closed", {"redirect": "<&-"})]:
            with self.subTest(what), PtyRun(env=no_display_env(), controlling=True, **options) as run:
                self.assertEqual(run.wait(), 255)
                self.assertIn(on_terminal(TITLE + FAILURE), run.output)
                self.assertTrue(run.settings_restored())

    def test_keys_typed_before_it_starts_are_kept(self):
        with PtyRun(env=no_display_env(), controlling=True, delay=0.5) as run:
            run.send(b"xy")
            self.assertEqual(run.wait(), 255)
            self.assertIn(on_terminal(TITLE + FAILURE), run.output)
            self.assertTrue(run.settings_restored())

    def test_output_a_closed_pipe_is_no_reason_to_die(self):
        out = closed_pipe()
        with PtyRun(env=no_display_env(), controlling=True, stdout=out) as run:
            os.close(out)
            run.send(b"xy")
            self.assertEqual(run.wait(), 255, "the failure is the graphics layer's, not a broken pipe")
            self.assertTrue(run.settings_restored())


@unittest.skipIf(xsession.missing_tools(*WINDOW_TOOLS, "stty"), f"needs {', '.join(WINDOW_TOOLS)} and stty")
class WithAWindow(xsession.XvfbTestCase):
    def window(self):
        window = self.x.find_window()
        self.assertIsNotNone(window, "no window opened")
        return window

    def still_answers_the_window(self, run, window):
        """The window still takes keys: "+" zooms the picture, ESC ends the program."""
        self.x.type_keys(window, "plus")
        assert_shows(self, self.x, window, [43], what="a zoom")
        self.x.type_keys(window, "Escape")
        self.assertEqual(run.wait_for_end(), 0)
        self.assertTrue(self.x.window_gone())

    def test_input_that_ends_or_is_closed_at_the_title_screen(self):
        for what, options in [("at its end", {"stdin": subprocess.DEVNULL}), ("closed", {"redirect": "<&-"})]:
            with self.subTest(what), PtyRun(env=self.x.env(), controlling=True, **options) as run:
                window = self.window()
                self.assertLess(idle_cpu(run.proc.pid), IDLE_CPU_LIMIT)
                self.still_answers_the_window(run, window)
                self.assertTrue(run.settings_restored())

    def test_input_that_ends_in_the_key_loop(self):
        with PtyRun(env=self.x.env(), controlling=True, stdin=subprocess.PIPE) as run:
            run.proc.stdin.write(b"xy")
            run.proc.stdin.flush()
            window = self.window()
            run.proc.stdin.close()
            self.assertLess(idle_cpu(run.proc.pid), IDLE_CPU_LIMIT)
            self.still_answers_the_window(run, window)
            self.assertTrue(run.settings_restored())

    def test_a_terminal_that_is_gone_in_the_key_loop(self):
        # Not the program's controlling terminal, so no hang-up signal: reading it fails from now on.
        with PtyRun(env=self.x.env()) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
            run.send(b"xy")
            window = self.window()
            os.close(run.master)
            run.master = os.open(os.devnull, os.O_RDONLY)
            self.assertLess(idle_cpu(run.proc.pid), IDLE_CPU_LIMIT)
            self.x.type_keys(window, "Escape")
            self.assertEqual(run.proc.wait(10), 0)

    def test_output_a_closed_pipe(self):
        out = closed_pipe()
        with PtyRun(env=self.x.env(), controlling=True, stdout=out) as run:
            os.close(out)
            run.send(b"xy")
            self.window()
            run.send(b"\x1b")
            self.assertEqual(run.wait(), 0)
            self.assertTrue(run.settings_restored())
            self.assertTrue(self.x.window_gone())

    def test_a_million_key_codes_piped_in_cost_no_memory(self):
        # Many times what the pipe (made small) and the program's queue hold; fewer where each code
        # is drawn many times slower.
        pairs = 20_000 if built_with_thread_sanitizer() else 500_000
        codes = b"xy" + b"+-" * pairs + b"\x1b"
        fed = []
        with PtyRun(env=self.x.env(), controlling=True, stdin=subprocess.PIPE) as run:
            fcntl.fcntl(run.proc.stdin, fcntl.F_SETPIPE_SZ, 4096)

            def feed():
                try:
                    run.proc.stdin.write(codes)
                    run.proc.stdin.close()
                except BrokenPipeError:
                    pass
                fed.append(time.monotonic())

            feeder = threading.Thread(target=feed, daemon=True)
            feeder.start()
            self.window()
            started = time.monotonic()
            sanitized = under_address_sanitizer(run.proc.pid)
            samples = []
            while run.proc.poll() is None:
                try:
                    samples.append(memory_kb(run.proc.pid))
                except (FileNotFoundError, ProcessLookupError, KeyError):
                    break
                time.sleep(0.1)
            self.assertEqual(run.wait_for_end(300), 0)
            ended = time.monotonic()
            feeder.join(10)
            self.assertTrue(run.settings_restored())
            # The program reads only a little ahead of the codes it handles, so the writer stays
            # blocked until the run is nearly over.
            self.assertGreater(fed[0] - started, (ended - started) / 2, "the input was read far ahead")
            self.assertGreater(len(samples), 10, "the run was too short to sample")
            if sanitized:
                return  # freed memory is held back there; LeakSanitizer looks for leaks at exit
            # Once the window is up and drawing, the resident memory stays where it is.
            settled_rss, settled_peak = samples[len(samples) // 5]
            highest = max(rss for rss, _ in samples[len(samples) // 5:])
            self.assertLess(highest - settled_rss, 2048, f"grew from {settled_rss} kB to {highest} kB")
            self.assertLess(samples[-1][1] - settled_peak, 2048,
                            f"the high-water mark rose from {settled_peak} kB to {samples[-1][1]} kB")


if __name__ == "__main__":
    unittest.main()
