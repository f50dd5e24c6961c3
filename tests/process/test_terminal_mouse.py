# SPDX-License-Identifier: GPL-2.0-or-later
"""The mouse in the terminal screen, through a pseudo-terminal that answers as xterm does: every case of
the pointer's table of gestures (tests/data/pointer_gestures.txt; a pinch is no terminal's), its mouse
reports sent in SGR's, urxvt's and X10's forms, ends on the page its keys give (zize_replay); mouse
reporting is off again on every way out, on again after `fg`; ZIZE_MOUSE=off and a terminal that does
not say it knows the mouse get no mouse mode at all. In xterm itself the wheel zooms and a drag pans,
and xterm reads its mouse modes back reset once zize has ended."""
import os
import re
import signal
import time
import unittest

import graphics_terminal_support as gts
import pointer_cases
import terminal_support as ts
import xsession
from terminal_support import given_back
from zize_proc import TITLE, JobShell, PtyRun, on_terminal, wait_until

# Half-blocks in cells of 35 x 96 pixels: 640 x 175 cells make a 640 x 350 picture of half-cells, one a
# page pixel, so the page is read back whole and a cell is a page pixel across and two down.
COLUMNS, ROWS, CELL = 640, 175, "35x96"
BOX = xsession.letterbox(COLUMNS, 2 * ROWS, 35, 48)
ASK_MOUSE = b"\x1b[?1000$p"
# What xterm answers: the mode known and reset, then the primary device attributes.
ANSWERS = b"\x1b[?1000;2$y\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"
MOUSE_ON = b"\x1b[?1000h\x1b[?1002h\x1b[?1015h\x1b[?1006h"
MOUSE_MODE = re.compile(rb"\x1b\[\?(?:1000|1002|1006|1015)([hl])")
REDRAW = b"\x1b[0m\x1b[H\x1b[2J"
CTRL_L = b"\x0c"
# X10's reports hold a column in a byte: none past 223.
X10_COLUMNS = 223


def cell(x, y):
    """The cell whose middle is page pixel (x, y), or the nearest below it: column x, row y / 2."""
    return int(x), int(y) // 2


class Report:
    """Mouse reports in one of the three forms, at cells counted from 0."""

    def __init__(self, form):
        self.form = form

    def __call__(self, button, column, row, released=False):
        if self.form == "SGR":
            return b"\x1b[<%d;%d;%d%s" % (button, column + 1, row + 1, b"m" if released else b"M")
        code = 3 if released else button
        if self.form == "urxvt":
            return b"\x1b[%d;%d;%dM" % (code + 32, column + 1, row + 1)
        return b"\x1b[M" + bytes((code + 32, column + 33, row + 33))

    def press(self, column, row):
        return self(0, column, row)

    def move(self, column, row):
        return self(32, column, row)

    def release(self, column, row):
        return self(0, column, row, released=True)

    def wheel(self, notches):
        return self(64 if notches > 0 else 65, 10, 10) * abs(int(notches))


def in_reach(gestures, form):
    """The gestures moved along the row so that X10 can report every column, or None where they span
    more columns than it has: a drag pans by how far it goes, not by where."""
    if form != "X10":
        return gestures

    def points(gesture):
        return {"drag": gesture.values, "double": (gesture.values,)}.get(gesture.kind, ())

    xs = [x for gesture in gestures for x, _ in points(gesture)]
    if not xs or max(xs) < X10_COLUMNS:
        return gestures
    if max(xs) - min(xs) >= X10_COLUMNS:
        return None

    def moved(gesture):
        if gesture.kind == "drag":
            return gesture._replace(values=tuple((x - min(xs), y) for x, y in gesture.values))
        if gesture.kind == "double":
            return gesture._replace(values=(gesture.values[0] - min(xs), gesture.values[1]))
        return gesture
    return [moved(gesture) for gesture in gestures]


def start(**extra):
    env = ts.terminal_env("terminal:16", TERM="xterm", ZIZE_CELL=CELL, **extra)
    return PtyRun(env=env, controlling=True, size=(ROWS, COLUMNS))


def page_now(run):
    """The page on screen: the terminal asked to draw it whole again, read from that frame once the frame
    has stopped growing."""
    mark = len(run.output)
    run.send(CTRL_L)
    if not run.read_until(REDRAW, 10, start=mark):
        return None
    size = -1
    while size != len(run.output):
        size = len(run.output)
        run.read_for(0.15)
    frame = run.output[run.output.rfind(REDRAW):]
    return ts.page_at_centres(ts.play_half_blocks(frame, COLUMNS, ROWS), BOX)


def shows(run, codes, seconds=60):
    """Whether the page comes to be that of the codes typed, within `seconds`."""
    want = xsession.replay(codes)
    return wait_until(lambda: page_now(run) == want, seconds, step=0.1) is not None


class MouseGestures(unittest.TestCase):
    def perform(self, run, report, gestures):
        for gesture in gestures:
            if gesture.kind == "wheel":
                run.send(report.wheel(gesture.values))
            elif gesture.kind == "double":
                at = cell(*gesture.values)
                run.send((report.press(*at) + report.release(*at)) * 2)
            elif gesture.kind == "drag":
                (x0, y0), (x1, y1) = gesture.values
                steps = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) / 4))
                run.send(report.press(*cell(x0, y0)))
                for n in range(1, steps + 1):
                    run.send(report.move(*cell(x0 + (x1 - x0) * n / steps, y0 + (y1 - y0) * n / steps)))
                    time.sleep(0.002)
                run.send(report.release(*cell(x1, y1)))
            else:
                self.fail(f"unknown gesture {gesture.kind}")

    def test_every_case_ends_on_the_page_of_its_keys_in_each_form_of_report(self):
        cases = [case for case in pointer_cases.cases() if all(g.kind != "pinch" for g in case.gestures)]
        self.assertGreater(len(cases), 10)
        for form in ("SGR", "urxvt", "X10"):
            report = Report(form)
            with self.subTest(form=form), start() as run:
                self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
                run.send(b"xy")
                self.assertTrue(run.read_until(ASK_MOUSE), run.output[-200:])
                run.send(ANSWERS)
                self.assertTrue(run.read_until(MOUSE_ON), "mouse reporting not switched on")
                for case in cases:
                    gestures = in_reach(case.gestures, form)
                    if gestures is None:
                        continue
                    with self.subTest(case=case.name):
                        # Home first, then the keys the case starts from.
                        run.send(b"." + bytes(case.setup))
                        self.assertTrue(shows(run, case.setup), "the case's start")
                        time.sleep(0.6)  # no double click with the case before
                        self.perform(run, report, gestures)
                        self.assertTrue(shows(run, case.setup + case.keys), f"not the page of {case.name}")
                        # And it stays there: no key came after.
                        run.read_for(0.3)
                        self.assertEqual(page_now(run), xsession.replay(case.setup + case.keys))
                run.send(b"\x1b")
                self.assertEqual(run.wait(), 0)


def last_mouse_mode(output):
    """Whether the last mouse mode sequence written set the mode (b"h") or reset it (b"l"), or None."""
    modes = MOUSE_MODE.findall(output)
    return modes[-1] if modes else None


class MouseModes(unittest.TestCase):
    def in_picture(self, run, answers=ANSWERS):
        """Past the title into the picture, answering the questions where they are asked."""
        self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
        run.send(b"xy")
        if answers:
            self.assertTrue(run.read_until(ts.QUESTIONS_END), run.output[-200:])
            run.send(answers)
        self.assertTrue(run.read_until(b"\xe2\x96\x80"), "no picture")

    def test_every_way_out_leaves_mouse_reporting_off(self):
        ways = [("ESC", None, 0), ("SIGTERM", signal.SIGTERM, -signal.SIGTERM),
                ("SIGHUP", signal.SIGHUP, -signal.SIGHUP), ("SIGINT", signal.SIGINT, -signal.SIGINT)]
        for name, sig, status in ways:
            with self.subTest(way=name), start() as run:
                self.in_picture(run)
                self.assertIn(MOUSE_ON, run.output)
                self.assertEqual(last_mouse_mode(run.output), b"h")
                if sig is None:
                    run.send(b"\x1b")
                else:
                    run.proc.send_signal(sig)
                self.assertEqual(run.wait(), status)
                self.assertEqual(last_mouse_mode(run.output), b"l", run.output[-120:])
                self.assertTrue(given_back(run.output), run.output[-80:])

    def test_answers_that_come_late_switch_it_on_then(self):
        with start() as run:
            self.in_picture(run, answers=None)
            self.assertNotIn(MOUSE_ON, run.output)
            run.send(ANSWERS)
            self.assertTrue(run.read_until(MOUSE_ON), "not switched on by the late answers")
            run.send(Report("SGR").wheel(1))
            self.assertTrue(shows(run, [43]), "the wheel did not zoom in")
            run.send(b"\x1b")
            self.assertEqual(run.wait(), 0)
            self.assertEqual(last_mouse_mode(run.output), b"l", run.output[-120:])

    def test_the_terminal_closing_ends_it(self):
        with start() as run:
            self.in_picture(run)
            run.hang_up()
            self.assertEqual(run.wait_for_end(), -signal.SIGHUP)

    def test_a_stop_gives_it_back_off_and_fg_turns_it_on_again(self):
        env = ts.terminal_env("terminal:16", TERM="xterm")
        with JobShell(env=env) as shell:
            self.assertTrue(shell.read_until(on_terminal(TITLE)), shell.output)
            shell.send(b"xy")
            self.assertTrue(shell.read_until(ts.QUESTIONS_END), shell.output[-200:])
            shell.send(ANSWERS)
            self.assertTrue(shell.read_until(MOUSE_ON), "mouse reporting not switched on")
            self.assertTrue(shell.read_until(b"\xe2\x96\x80"), "no picture")
            os.kill(shell.zize_pid, signal.SIGTSTP)
            self.assertEqual(shell.event(), f"stopped {int(signal.SIGTSTP)}")
            shell.drain(0.2)
            self.assertEqual(last_mouse_mode(shell.output), b"l", "stopped with mouse reporting on")
            stopped = len(shell.output)
            shell.resume()
            self.assertIsNotNone(wait_until(lambda: b"\xe2\x96\x80" in shell.drain(0.05)[stopped:]),
                                 "no picture after fg")
            self.assertIn(MOUSE_ON, shell.output[stopped:])
            self.assertEqual(last_mouse_mode(shell.output), b"h")
            shell.send(b"\x1b")
            self.assertEqual(shell.event(), "ended 0")
            shell.drain(0.2)
            self.assertEqual(last_mouse_mode(shell.output), b"l")

    def test_no_mouse_mode_where_it_is_turned_off_or_not_known(self):
        plain_answers = b"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"
        for name, extra, answers, asked in (("ZIZE_MOUSE=off", {"ZIZE_MOUSE": "off"}, ANSWERS, False),
                                            ("no DECRQM answer", {}, plain_answers, True),
                                            # Inside a multiplexer nothing is asked for 16 colours.
                                            ("inside tmux", {"TMUX": "/tmp/tmux-0/default,1,0"}, None, False)):
            with self.subTest(name), start(**extra) as run:
                self.in_picture(run, answers)
                run.send(b"+")
                run.read_for(0.5)
                run.send(b"\x1b")
                self.assertEqual(run.wait(), 0)
                self.assertEqual(MOUSE_MODE.findall(run.output), [])
                self.assertEqual(ASK_MOUSE in run.output, asked)


@unittest.skipIf(xsession.missing_tools("Xvfb", "xterm", "xdotool", "xwd", "script"),
                 "Xvfb, xterm, xdotool, xwd or script is not installed")
class InXterm(xsession.XvfbTestCase):
    # 640 x 240 cells of 2 x 4 pixels: half-blocks show every page pixel.
    XTERM = ["xterm", "-fa", "DejaVu Sans Mono", "-fs", "2", "-geometry", "640x240", "-bw", "0", "-e"]
    # After zize, xterm is asked the three modes (DECRQM), each answered in 11 bytes.
    ASK_MODES = ("stty raw -echo; printf '\\033[?1000$p\\033[?1002$p\\033[?1006$p'; "
                 "timeout --foreground 10 head -c 33 > {dir}/modes")

    def shows(self, term, codes):
        want = xsession.replay(codes)
        box = xsession.letterbox(640, 480)

        def shown():
            log = term.read("log", "rb")
            grid = ts.play_half_blocks(log[log.find(ts.ENTER):], 640, 240)
            return ts.page_at_centres(grid, box) == want

        return wait_until(shown, 20, step=0.3) is not None

    def test_the_wheel_zooms_a_drag_pans_and_xterm_reports_no_mouse_afterwards(self):
        term = gts.GraphicalTerminal(self.x, self.XTERM, screen="terminal:16", after=self.ASK_MODES)
        self.addCleanup(term.close)
        self.assertIsNotNone(term.find("xterm"), "no title screen in xterm")
        term.keys("x", "y")
        self.assertTrue(wait_until(lambda: MOUSE_ON in term.read("log", "rb"), 20), "mouse reporting not on")
        self.assertTrue(self.shows(term, []), "home view")
        self.x.xdotool("mousemove", "--window", term.window, "600", "400")
        for button in ("4", "4", "5"):  # the wheel away, away, towards
            self.x.xdotool("click", button)
        self.assertTrue(self.shows(term, [43, 43, 45]), "the wheel did not zoom")
        # Home, then a drag 100 pixels of the screen left: 50 cells, 50 page pixels, 50 keys at 1.
        term.keys("period")
        self.assertTrue(self.shows(term, [43, 43, 45, 46]), "not home")
        self.x.xdotool("mousemove", "--window", term.window, "600", "400", "mousedown", "1")
        self.x.xdotool("mousemove", "--window", term.window, "550", "400")
        self.x.xdotool("mousemove", "--window", term.window, "500", "400", "mouseup", "1")
        self.assertTrue(self.shows(term, [43, 43, 45, 46] + [ord("4")] * 50), "the drag did not pan")
        term.keys("Escape")
        self.assertEqual(term.status(), 0)
        modes = wait_until(lambda: len(term.read("modes", "rb")) == 33 and term.read("modes", "rb"), 15)
        self.assertEqual(modes, b"\x1b[?1000;2$y\x1b[?1002;2$y\x1b[?1006;2$y", "xterm's mouse modes after zize")


if __name__ == "__main__":
    unittest.main()
