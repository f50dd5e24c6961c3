# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in a terminal, at its limits: a terminal left non-blocking by another program keeps
being drawn on after it stalls; with the keys from a pipe every signal still gives the terminal back;
a terminal that reads nothing does not keep a signal from ending the program at once, and gets the
way back once it reads again; Ctrl-C and Ctrl-\\ while the program waits for the terminal's answers
are key codes; a frame cut off by a crash of the thread writing it is ended before the way back; with
no file descriptor left for what wakes the frame writer the screen fails as any screen that cannot
open, saying why, and the terminal is given back."""
import ctypes
import os
import resource
import signal
import subprocess
import time
import unittest

import terminal_support as ts
import xsession
from terminal_support import (ENTER, HIDE_CURSOR, LEAVE, QUESTIONS_END, SIXEL_START, STRING_END,
                              given_back)
from zize_proc import FAILURE, TITLE, PtyRun, built_with, on_terminal

MISSING = xsession.missing_tools("stty")
UPPER_HALF = b"\xe2\x96\x80"
COLUMNS, ROWS = 100, 30
# Cells of 8 x 16 pixels: a sixel frame is tens of kilobytes, more than a pseudo-terminal holds.
PIXEL_SIZE = (ROWS, COLUMNS, 8 * COLUMNS, 16 * ROWS)
# A signal must end the program within this, however the terminal fares.
AT_ONCE = 2.0


def start(screen, size=(ROWS, COLUMNS), **kwargs):
    return PtyRun(env=ts.terminal_env(screen, TERM="xterm"), controlling=True, size=size, **kwargs)


def flood_unread(run, seconds):
    """Keys that each make a frame, typed for `seconds` while nothing is read of the terminal."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        run.send(b"+-")
        time.sleep(0.01)


def writing_thread(pid):
    """The thread of process `pid` that is waiting in a write to the terminal, or None."""
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/wchan") as f:
            if "tty_write" in f.read():
                return int(tid)
        with open(f"/proc/{pid}/task/{tid}/stack") as f:
            if "tty_write" in f.read():
                return int(tid)
    return None


def in_sixel(run):
    """Passes the title screen; whether a whole first sixel frame follows."""
    if not run.read_until(on_terminal(TITLE)):
        return False
    run.send(b"xy")
    return run.read_until(SIXEL_START) and run.read_until(STRING_END, start=run.output.find(SIXEL_START))


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class NonBlockingTerminal(unittest.TestCase):
    def test_a_stall_does_not_end_the_drawing(self):
        # Another program sharing the terminal left its open file non-blocking.
        setup = ("python3 -c 'import fcntl, os; fcntl.fcntl(1, fcntl.F_SETFL, "
                 "fcntl.fcntl(1, fcntl.F_GETFL) | os.O_NONBLOCK)';")
        with start("terminal:sixel", PIXEL_SIZE, setup=setup) as run:
            self.assertTrue(in_sixel(run), run.output[-200:])
            flood_unread(run, 1.0)
            run.read_for(1.0)
            stalled = len(run.output)
            run.send(b"+")
            run.read_for(2.0)
            self.assertIn(SIXEL_START, run.output[stalled:], "nothing drawn after the stall")
            run.send(b"\x1b")
            self.assertEqual(run.wait(), 0)
            self.assertTrue(given_back(run.output), run.output[-80:])


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class KeysFromAPipe(unittest.TestCase):
    def test_every_way_out_gives_the_terminal_back(self):
        ways = [("Ctrl-C", None, -signal.SIGINT), ("SIGTERM", signal.SIGTERM, -signal.SIGTERM),
                ("SIGHUP", signal.SIGHUP, -signal.SIGHUP), ("SIGQUIT", signal.SIGQUIT, -signal.SIGQUIT)]
        for name, sig, status in ways:
            with self.subTest(way=name), start("terminal:16", stdin=subprocess.PIPE) as run:
                run.proc.stdin.write(b"xy")
                run.proc.stdin.flush()
                self.assertTrue(run.read_until(HIDE_CURSOR) and run.read_until(UPPER_HALF), run.output[-200:])
                if sig is None:
                    run.send(b"\x03")  # typed in the terminal, whose break key is on
                else:
                    run.proc.send_signal(sig)
                self.assertEqual(run.wait(), status)
                self.assertTrue(given_back(run.output), run.output[-80:])

    def test_a_stop_gives_the_normal_screen_back_first(self):
        # The program leads its own session here, so the kernel discards the stop and it goes on.
        with start("terminal:16", stdin=subprocess.PIPE) as run:
            run.proc.stdin.write(b"xy")
            run.proc.stdin.flush()
            self.assertTrue(run.read_until(HIDE_CURSOR) and run.read_until(UPPER_HALF), run.output[-200:])
            shown = len(run.output)
            run.proc.send_signal(signal.SIGTSTP)
            run.read_for(1.0)
            after = run.output[shown:]
            self.assertIn(LEAVE, after, "the stop did not give the normal screen back")
            self.assertIn(ENTER, after[after.find(LEAVE):], "nor took the picture's screen again after it")
            run.proc.stdin.write(b"\x1b")
            run.proc.stdin.flush()
            self.assertEqual(run.wait(), 0)


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class TerminalThatReadsNothing(unittest.TestCase):
    def test_a_signal_ends_it_at_once_and_the_way_back_comes_when_it_reads(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name), start("terminal:sixel", PIXEL_SIZE) as run:
                self.assertTrue(in_sixel(run), run.output[-200:])
                flood_unread(run, 1.0)
                self.assertIsNotNone(writing_thread(run.proc.pid), "the writer is not waiting on the terminal")
                sent = time.monotonic()
                run.proc.send_signal(sig)
                status = run.wait_for_end(AT_ONCE)  # still reading nothing
                self.assertEqual(status, -sig, f"still running {time.monotonic() - sent:.1f} s after {sig.name}")
                run.read_for(2.0)
                self.assertTrue(given_back(run.output), run.output[-80:])
                self.assertTrue(run.settings_restored())


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class BreakKeysWhileTheTerminalIsAsked(unittest.TestCase):
    def test_they_are_key_codes(self):
        for name, key in (("Ctrl-C", b"\x03"), ("Ctrl-\\", b"\x1c")):
            with self.subTest(key=name), start("terminal:16") as run:
                self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
                run.send(b"xy")
                self.assertTrue(run.read_until(QUESTIONS_END), run.output[-200:])
                run.send(key)  # within the wait for answers that never come
                self.assertTrue(run.read_until(UPPER_HALF), "no picture")
                self.assertIsNone(run.proc.poll(), f"ended by {name}: {run.proc.returncode}")
                run.send(b"\x1b")
                self.assertEqual(run.wait(), 0)
                self.assertTrue(given_back(run.output), run.output[-80:])
                self.assertTrue(run.settings_restored())


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class WriterKilledMidFrame(unittest.TestCase):
    def test_the_cut_image_is_ended_before_the_way_back(self):
        libc = ctypes.CDLL(None, use_errno=True)
        for sig in (signal.SIGSEGV, signal.SIGABRT):
            with self.subTest(signal=sig.name), start("terminal:sixel", PIXEL_SIZE) as run:
                self.assertTrue(in_sixel(run), run.output[-200:])
                flood_unread(run, 0.5)
                writer = writing_thread(run.proc.pid)
                self.assertIsNotNone(writer, "the writer is not in the middle of a frame")
                self.assertEqual(libc.tgkill(run.proc.pid, writer, int(sig)), 0, "no such thread")
                run.read_for(2.0)
                self.assertEqual(run.wait(), -sig)
                self.assertTrue(given_back(run.output), run.output[-120:])
                self.assertTrue(run.settings_restored())


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
@unittest.skipIf(built_with(b"libubsan"), "UBSan checks an object's type through a pipe of its own, which the "
                 "limit leaves it none for: it takes every object for one of the wrong type")
class NoDescriptorToWakeTheWriter(unittest.TestCase):
    def test_the_screen_fails_with_the_reason(self):
        # Standard input, output and error take three and the program's second open file of the
        # terminal a fourth: the wake pipe needs two more.
        for descriptors in (4, 5):
            with self.subTest(descriptors=descriptors), \
                    start("terminal:16", limits=[(resource.RLIMIT_NOFILE, descriptors)]) as run:
                self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
                run.send(b"xy")
                self.assertEqual(run.wait(), 255, run.output[-300:])
                self.assertIn(on_terminal(FAILURE) + b"zize: no graphics window: the frame writer cannot be woken: "
                              b"Too many open files\r\n", run.output)
                self.assertNotIn(ENTER, run.output, "the terminal was taken")
                self.assertTrue(run.settings_restored())


if __name__ == "__main__":
    unittest.main()
