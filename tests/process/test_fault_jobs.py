# SPDX-License-Identifier: GPL-2.0-or-later
"""zize as a job of bash, in tmux, stopped at its title by Ctrl-Z or in the picture by SIGTSTP: `kill %1`
ends the stopped job with the terminal as it was before; `bg` leaves it waiting quietly in the
background, writing nothing and taking nothing of what is typed at the prompt, and `fg` then brings it
back as it was."""
import os
import signal
import termios
import unittest

import terminal_support as ts
import xsession
from tmux_pane import Pane, terminal_faults
from zize_proc import BIN, process_state, terminal_attributes, title_shown, wait_until

# The ways to stop it: where, and how.
STOPS = [("the title", "Ctrl-Z"), ("the picture", "SIGTSTP")]


@unittest.skipIf(xsession.missing_tools("tmux", "stty", "bash"), "tmux, stty or bash is not installed")
class StoppedJob(unittest.TestCase):
    def setUp(self):
        self.box = xsession.letterbox(80, 48)
        self.home = xsession.replay([])

    def flags(self, pane):
        """Whether the pane is on the alternate screen, and whether its cursor is shown."""
        return pane.show("#{alternate_on} #{cursor_flag}").split()

    def picture_faults(self, pane):
        text = "\n".join(pane.screen(attributes=True, blanks=True))
        return ts.reduction_faults(ts.cells_from_capture(text, pane.width, pane.height), self.box, self.home)[:3]

    def stopped(self, pane, where, how):
        """Starts zize, stops it at `where` in the way `how`; its process id once bash says it stopped."""
        pane.line(f"stty -g > {pane.path('before')}; {BIN}")
        self.assertTrue(pane.wait_for(title_shown), pane.screen())
        listed = pane.processes()
        zize = [pid for pid, name in listed if name == "zize"]
        self.assertEqual(len(zize), 1, listed)
        if where == "the picture":
            pane.type("xy")
            self.assertIsNotNone(wait_until(lambda: not self.picture_faults(pane), step=0.2), "no picture")
        if how == "Ctrl-Z":
            pane.keys("C-z")
        else:
            # In the picture Ctrl-Z is a key code, as Ctrl-C is: the stop comes as a signal.
            os.kill(zize[0], signal.SIGTSTP)
        self.assertTrue(pane.wait_for(lambda lines: any("Stopped" in line for line in lines)), pane.screen())
        self.assertEqual(self.flags(pane), ["0", "1"], "the normal screen, the cursor shown")
        return zize[0]

    def test_kill_ends_it(self):
        for where, how in STOPS:
            with self.subTest(where=where), Pane(ts.terminal_env("terminal:16"), width=80, height=24,
                                                 bash=True) as pane:
                pid = self.stopped(pane, where, how)
                pane.line("kill %1")
                # Ended: gone, or a zombie whose status bash collects at its next command (once in
                # some forty runs on loaded cores bash first reports the job stopped again, and
                # collects it only then).
                self.assertIsNotNone(wait_until(lambda: process_state(pid) in (None, "Z")),
                                     f"still there, {process_state(pid)}: {pane.screen()}")
                self.assertEqual(self.flags(pane), ["0", "1"])
                pane.shell("true")  # bash says the job was terminated before the prompt after it
                self.assertIsNotNone(wait_until(lambda: process_state(pid) is None), "never collected")
                self.assertEqual(terminal_faults(pane), [])

    def test_bg_leaves_it_waiting_and_fg_brings_it_back(self):
        for where, how in STOPS:
            with self.subTest(where=where), Pane(ts.terminal_env("terminal:16"), width=80, height=24,
                                                 bash=True) as pane:
                pid = self.stopped(pane, where, how)
                pane.line("bg")
                # A command typed meanwhile is the shell's alone.
                self.assertEqual(pane.shell("echo typed"), "typed\n")
                self.assertIsNone(wait_until(lambda: process_state(pid) == "T", 1.0),
                                  f"stopped again: {pane.screen()}")
                self.assertEqual(self.flags(pane), ["0", "1"], "the background job drew on the shell's screen")
                status = pane.path("status")
                pane.line(f"fg; echo $? > {status}")
                if where == "the title":
                    # Back at the title with its settings: its two keys are read one by one, not echoed.
                    tty = pane.show("#{pane_tty}")
                    self.assertIsNotNone(wait_until(lambda: not terminal_attributes(tty)[3] & termios.ICANON))
                    pane.type("xy")
                self.assertIsNotNone(wait_until(lambda: self.flags(pane) == ["1", "0"]), self.flags(pane))
                self.assertIsNotNone(wait_until(lambda: not self.picture_faults(pane), step=0.2),
                                     self.picture_faults(pane))
                pane.keys("Escape")
                self.assertIsNotNone(wait_until(lambda: open(status).read() if os.path.exists(status) else ""))
                with open(status) as f:
                    self.assertEqual(f.read(), "0\n")
                self.assertEqual(self.flags(pane), ["0", "1"])
                self.assertEqual(terminal_faults(pane), [])


if __name__ == "__main__":
    unittest.main()
