# SPDX-License-Identifier: GPL-2.0-or-later
"""Stops and signals a user's parent gives: the terminal's settings, compared with tcgetattr exactly,
are put back by every signal that ends the program; a stop the kernel discards (zize being the
terminal's own program) leaves the program's settings in place; a stop under a job-control shell
gives the shell its settings back and takes the program's again on fg; signals the parent ignores
stay ignored."""
import os
import signal
import unittest

import xsession
from zize_proc import FAILURE, TITLE, JobShell, PtyRun, no_display_env, on_terminal

MISSING = xsession.missing_tools("stty")
PROMPT_END = on_terminal(TITLE).split(b"\n")[-1]
# Signals whose default action ends the process: those a user or a terminal sends, then the rest
# that are neither an interrupt nor a crash.
DEADLY = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP,
          signal.SIGTRAP, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU, signal.SIGVTALRM,
          signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSYS, signal.SIGRTMIN, signal.SIGRTMIN + 7,
          signal.SIGRTMAX]


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class DeadlySignals(unittest.TestCase):
    def test_each_ends_it_by_that_signal_with_the_settings_exactly_restored(self):
        for sig in DEADLY:
            name = sig.name if isinstance(sig, signal.Signals) else int(sig)
            with self.subTest(signal=name), PtyRun(env=no_display_env(), controlling=True) as run:
                before = run.attributes_before
                self.assertTrue(run.read_until(PROMPT_END), run.output)
                self.assertNotEqual(run.attributes(), before, "the title waits with echo off")
                run.proc.send_signal(sig)
                self.assertEqual(run.wait(), -sig)
                self.assertEqual(run.attributes(), before)


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class Stops(unittest.TestCase):
    def test_ctrl_z_as_the_terminals_own_program_changes_nothing(self):
        # zize leads its own session here, as under `xterm -e zize` or `tmux new-session zize`: no
        # shell could continue it, so the kernel discards the stop.
        with PtyRun(env=no_display_env(), controlling=True) as run:
            self.assertTrue(run.read_until(PROMPT_END), run.output)
            raw = run.attributes()
            for _ in range(2):
                run.send(b"\x1a")
                run.read_for(0.5)
                self.assertIsNone(run.proc.poll())
                self.assertEqual(run.attributes(), raw, "the program's settings are kept")
            run.send(b"ab")  # read as two keys, not echoed, without waiting for Enter
            self.assertEqual(run.wait(), 255)
            self.assertIn(PROMPT_END + on_terminal(FAILURE), run.output)
            self.assertTrue(run.settings_restored())

    def test_ctrl_z_under_a_job_control_shell_stops_it_and_fg_takes_it_up_again(self):
        with JobShell(env=no_display_env()) as shell:
            self.assertTrue(shell.read_until(PROMPT_END), shell.output)
            raw = shell.attributes()
            shell.send(b"\x1a")
            self.assertEqual(shell.event(), f"stopped {int(signal.SIGTSTP)}")
            self.assertEqual(shell.attributes(), shell.before, "the shell gets its settings back")
            shell.resume()
            shell.drain(0.5)
            self.assertEqual(shell.attributes(), raw, "back to the program's settings")
            shell.send(b"ab")
            self.assertEqual(shell.event(), "ended 255")
            self.assertEqual(shell.attributes(), shell.before)


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class IgnoredByTheParent(unittest.TestCase):
    IGNORED = (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM)

    def test_they_stay_ignored(self):
        with JobShell(env=no_display_env(), ignore=self.IGNORED) as shell:
            self.assertTrue(shell.read_until(PROMPT_END), shell.output)
            for sig in self.IGNORED:
                os.kill(shell.zize_pid, sig)
            shell.send(b"\x03")  # the break key, which sends SIGINT
            self.assertIsNone(shell.event(1.0), "a signal the parent ignores ended it")
            shell.send(b"ab")
            self.assertEqual(shell.event(), "ended 255")
            self.assertEqual(shell.attributes(), shell.before)


if __name__ == "__main__":
    unittest.main()
