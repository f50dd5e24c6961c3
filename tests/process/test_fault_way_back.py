# SPDX-License-Identifier: GPL-2.0-or-later
"""The way back to the terminal and the way in again, in a terminal that reads slowly or nothing: the
child left to write the way back holds the terminal alone, so a pipe a launcher waits on ends with the
program; where no child can be made the way back is written all the same; and a continued program
enters the picture's screen between frames, never inside an image."""
import os
import select
import signal
import subprocess
import unittest

import terminal_support as ts
import xsession
from terminal_support import SIXEL_START, STRING_END, given_back
from zize_proc import PtyRun, as_user, process_state, wait_until

from test_fault_terminal import AT_ONCE, PIXEL_SIZE, flood_unread, in_sixel, writing_thread

MISSING = xsession.missing_tools("stty", "setpriv", "prlimit")
# A user of no process but the program's (a limit on processes is no limit for root).
USER = 40000 + 2 * (os.getpid() % 10000)


def terminal_env():
    return ts.terminal_env("terminal:sixel", TERM="xterm")


def start(env=None, **kwargs):
    return PtyRun(env=env or terminal_env(), controlling=True, size=PIXEL_SIZE, **kwargs)


def session_processes(sid):
    """The processes of session `sid`."""
    listed = subprocess.run(["ps", "-o", "pid=", "-s", str(sid)], capture_output=True, text=True).stdout
    return [int(pid) for pid in listed.split()]


def cut_images(output):
    """How many sixel images in `output` hold an escape before their ST: a control written into them
    (the rest of the image is then shown as text)."""
    cut = 0
    at = output.find(SIXEL_START)
    while at >= 0:
        body = at + len(SIXEL_START)
        escape = output.find(b"\x1b", body)
        if escape >= 0 and output[escape:escape + 2] != STRING_END:
            cut += 1
        at = output.find(SIXEL_START, body)
    return cut


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class ChildThatWritesTheWayBack(unittest.TestCase):
    def test_it_holds_the_terminal_alone_and_a_pipe_ends_with_the_program(self):
        with start(stderr=subprocess.PIPE) as run:
            self.addCleanup(run.proc.stderr.close)
            self.assertTrue(in_sixel(run), run.output[-200:])
            flood_unread(run, 1.0)
            self.assertIsNotNone(writing_thread(run.proc.pid), "the writer is not waiting on the terminal")
            run.proc.send_signal(signal.SIGTERM)
            self.assertEqual(run.wait_for_end(AT_ONCE), -signal.SIGTERM)
            # The terminal still reads nothing: the child waits to write the way back.
            children = session_processes(run.proc.pid)
            self.assertEqual(len(children), 1, children)
            held = sorted(int(fd) for fd in os.listdir(f"/proc/{children[0]}/fd"))
            self.assertEqual(held, [1], "the child's descriptors")
            ready, _, _ = select.select([run.proc.stderr], [], [], AT_ONCE)
            self.assertTrue(ready and os.read(run.proc.stderr.fileno(), 100) == b"",
                            "standard error, a pipe, did not end with the program")
            run.read_for(2.0)
            self.assertTrue(given_back(run.output), run.output[-80:])
            self.assertTrue(run.settings_restored())


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class NoChildCanBeMade(unittest.TestCase):
    def test_the_way_back_is_written_all_the_same(self):
        for n, sig in enumerate((signal.SIGTERM, signal.SIGHUP)):
            with self.subTest(signal=sig.name):
                # The program runs as a user of its own, who owns the terminal as a user logged in on
                # it does.
                user = USER + n
                user_wrapper, env = as_user(user, terminal_env())
                wrapper = ["sh", "-c", f'chown {user} "$(tty)" && exec {" ".join(user_wrapper)} "$@"', "sh"]
                with start(wrapper=wrapper, env=env) as run:
                    self.assertTrue(in_sixel(run), run.output[-200:])
                    # Its threads are running: from now on it can make no process or thread (a limit
                    # only its own user may lower without privileges root here lacks).
                    subprocess.run([*user_wrapper, "prlimit", f"--pid={run.proc.pid}", "--nproc=1:1"], check=True)
                    flood_unread(run, 1.0)
                    self.assertIsNotNone(writing_thread(run.proc.pid), "the writer is not waiting on the terminal")
                    run.proc.send_signal(sig)
                    self.assertEqual(run.wait(), -sig)
                    self.assertTrue(given_back(run.output), run.output[-80:])
                    self.assertTrue(run.settings_restored())


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class ContinuedWhileFramesAreWritten(unittest.TestCase):
    PAIRS = 300

    def test_no_image_is_cut_by_the_way_in(self):
        with start() as run:
            self.assertTrue(in_sixel(run), run.output[-200:])
            for _ in range(self.PAIRS):
                # Keys that make frames until the writer waits on the terminal in the middle of one.
                self.assertTrue(wait_until(lambda: writing_thread(run.proc.pid) or run.send(b"+-"), step=0.005),
                                "no frame written")
                run.proc.send_signal(signal.SIGSTOP)
                self.assertTrue(wait_until(lambda: process_state(run.proc.pid) == "T", step=0.001), "not stopped")
                run.proc.send_signal(signal.SIGCONT)
                # The terminal reads a little at a time: the writer waits on it in the middle of frames.
                ready, _, _ = select.select([run.master], [], [], 0.01)
                if ready:
                    run.output += os.read(run.master, 256)
            run.read_for(1.0)
            run.send(b"\x1b")
            self.assertEqual(run.wait(), 0)
            self.assertGreater(run.output.count(SIXEL_START), 10, "too few frames to tell")
            self.assertEqual(cut_images(run.output), 0)
            self.assertTrue(given_back(run.output), run.output[-80:])
            self.assertTrue(run.settings_restored())


if __name__ == "__main__":
    unittest.main()
