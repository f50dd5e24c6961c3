# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in a terminal that answers none of zize's questions (a bare pseudo-terminal): 16-colour
half-blocks after the wait for answers, keys typed before and during the wait reach the program in
order, and every way out gives back the normal screen, the cursor and the terminal's settings. Also
how ZIZE_SCREEN is checked and named."""
import signal
import subprocess
import time
import unittest

import graphics_terminal_support as gts
import terminal_support as ts
import xsession
from terminal_support import ENTER, HIDE_CURSOR, LEAVE, QUESTIONS_END, SIXEL_START, given_back
from zize_proc import BIN, FAILURE, TITLE, PtyRun, no_display_env, on_terminal

COLUMNS, ROWS = 100, 30
REDRAW = b"\x1b[0m\x1b[H\x1b[2J"


def start(screen="terminal"):
    return PtyRun(env=ts.terminal_env(screen, TERM="xterm"), controlling=True, size=(ROWS, COLUMNS))


class SilentTerminal(unittest.TestCase):
    def test_no_answer_gives_16_colour_half_blocks_with_every_key_in_order(self):
        with start() as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
            run.send(b"x")
            run.send(b"y+")  # with the title's last key, before the questions
            self.assertTrue(run.read_until(QUESTIONS_END), run.output[-200:])
            asked = time.monotonic()
            run.send(b"+\x1bOP")  # while zize waits for answers
            self.assertTrue(run.read_until(b"\xe2\x96\x80"), "no half-block written")
            waited = time.monotonic() - asked
            self.assertGreaterEqual(waited, 0.15, "the answers were not waited for")
            run.read_for(1.0)
            frames = run.output[run.output.find(QUESTIONS_END):]
            self.assertNotIn(b"38;", frames, "colours beyond the 16")
            grid = ts.play_half_blocks(frames, COLUMNS, ROWS)
            box = xsession.letterbox(COLUMNS, 2 * ROWS)
            want = xsession.replay([43, 43, 0, 59])
            self.assertEqual(ts.reduction_faults(grid, box, want)[:5], [])

            # A smaller terminal: the picture is fitted to it and drawn whole again.
            run.resize(20, 60)
            before = len(run.output)
            run.read_for(1.0)
            redrawn = run.output[before:]
            self.assertIn(REDRAW, redrawn, "no redraw after the resize")
            grid = ts.play_half_blocks(redrawn[redrawn.rfind(REDRAW):], 60, 20)
            self.assertEqual(ts.reduction_faults(grid, xsession.letterbox(60, 40), want)[:5], [])
            run.send(b"\x1b")
            self.assertEqual(run.wait(), 0)
            self.assertTrue(given_back(run.output), run.output[-80:])
            self.assertTrue(run.settings_restored())


@unittest.skipIf(xsession.missing_tools("sixel2png", "convert"), "sixel2png or ImageMagick is not installed")
class SlowLink(unittest.TestCase):
    def test_a_terminal_that_reads_slowly_gets_the_newest_frame_not_a_backlog(self):
        with PtyRun(env=ts.terminal_env("terminal:sixel", TERM="xterm"), controlling=True,
                    size=(ROWS, COLUMNS, 6 * COLUMNS, 13 * ROWS)) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
            run.send(b"xy")
            self.assertTrue(run.read_until(b"\x1b\\", 10) and run.read_until(SIXEL_START))
            run.read_for(0.5)
            shown = len(run.output)
            # 121 keys, each a refresh or more after the one before, while the terminal reads nothing:
            # each would be a frame, and the pty holds only a few of them.
            codes = [43, 45] * 60 + [43]
            for code in codes:
                run.send(bytes([code]))
                time.sleep(0.02)
            run.read_for(1.5)
            later = run.output[shown:]
            frames = later.count(SIXEL_START)
            self.assertGreaterEqual(frames, 1)
            self.assertLess(frames, 40, f"{frames} frames for {len(codes)} keys: they were queued up")
            last = later[later.rfind(SIXEL_START):]
            last = last[:last.find(b"\x1b\\") + 2]
            png = subprocess.run(["sixel2png"], input=last, capture_output=True, check=True).stdout
            grid = [[gts.nearest_index(rgb, 2) for rgb in row] for row in gts.rgb_rows_of_png(png)]
            box = xsession.letterbox(len(grid[0]), len(grid))
            self.assertEqual(ts.reduction_faults(grid, box, xsession.replay(codes))[:5], [], "the last frame")
            run.send(b"\x1b")
            self.assertEqual(run.wait(), 0)


# What xterm as a VT340 answered to zize's questions (recorded): secondary attributes, the colour read
# back, a palette entry, and last the primary attributes, with sixel (4).
VT340_ANSWERS = (b"\x1b[>19;379;0c\x1bP1$r0;48:2::1:2:3m\x1b\\\x1b]4;6;rgb:0000/cdcd/cdcd\x1b\\"
                 b"\x1b[?63;1;2;4;6;9;15;16;22;28c")


def left_for_the_next_program(run):
    """What of the terminal's answers reached the terminal after zize had given it back: with its echo on
    again, the terminal shows every byte it takes in then (ESC as ^[)."""
    after = run.output[run.output.rfind(LEAVE):]
    return [piece for piece in (b"^[", b"63;1;2", b"379;0c", b"cdcd") if piece in after]


class LateAnswers(unittest.TestCase):
    """A terminal at the end of a slow link: its answers come long after the questions. zize runs from a
    shell that holds the terminal after it, as the next program would."""

    def start(self, **size):
        return PtyRun(env=ts.terminal_env("terminal", TERM="xterm"), controlling=True, program="sh",
                      args=("-c", f'"{BIN}"; echo status=$?; exec sleep 60'), **size)

    def ended(self, run):
        self.assertTrue(run.read_until(b"status=0", 10), run.output[-200:])
        time.sleep(0.3)  # anything still coming from the terminal has come

    def ask(self, run):
        self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
        run.send(b"xy")
        self.assertTrue(run.read_until(QUESTIONS_END), run.output[-200:])
        return time.monotonic()

    def test_answers_half_a_second_late_still_choose_sixel_and_leave_nothing(self):
        with self.start(size=(ROWS, COLUMNS, 6 * COLUMNS, 13 * ROWS)) as run:
            asked = self.ask(run)
            time.sleep(0.5)
            run.send(VT340_ANSWERS)
            self.assertTrue(run.read_until(SIXEL_START, 5), run.output[-300:])
            self.assertGreater(time.monotonic() - asked, 0.5)
            self.assertNotIn(b"\xe2\x96\x80", run.output, "half-blocks before the answers came")
            run.send(b"\x1b")
            self.ended(run)
            self.assertEqual(left_for_the_next_program(run), [])
            self.assertNotIn(b"zize: the picture", run.output, "sixel is no fallback to explain")

    def test_answers_after_the_wait_are_read_before_leaving_not_by_the_shell(self):
        with self.start(size=(ROWS, COLUMNS)) as run:
            asked = self.ask(run)
            self.assertTrue(run.read_until(b"\xe2\x96\x80", 5), "no half-blocks after the wait")
            run.send(b"\x1b")
            time.sleep(max(0.0, asked + 1.7 - time.monotonic()))
            run.send(VT340_ANSWERS)  # while zize leaves
            self.ended(run)
            self.assertEqual(left_for_the_next_program(run), [], "answers left for the shell")
            # Half-blocks in 16 colours where sixel was to be had: the reason, once, after the picture.
            after = run.output[run.output.rfind(LEAVE):]
            self.assertRegex(after, rb"zize: the picture in the terminal was half-blocks in 16 colours: the "
                                    rb"terminal answered nothing in time; [^\n]*TERM=xterm has 8 colours[^\n]*\n")

    # A round trip of 2.5 s, as over a long satellite link: the answers come a second after the wait.
    ROUND_TRIP = 2.5

    def test_answers_a_round_trip_late_still_upgrade_the_picture_to_sixel(self):
        with self.start(size=(ROWS, COLUMNS, 6 * COLUMNS, 13 * ROWS)) as run:
            asked = self.ask(run)
            self.assertTrue(run.read_until(b"\xe2\x96\x80", 5), "no half-blocks after the wait")
            time.sleep(max(0.0, asked + self.ROUND_TRIP - time.monotonic()))
            since = len(run.output)
            run.send(VT340_ANSWERS)
            self.assertTrue(run.read_until(SIXEL_START, 5, start=since), "no sixel once the answers came")
            run.read_for(0.3)
            last = run.output[run.output.rfind(SIXEL_START):]
            last = last[:last.find(b"\x1b\\") + 2]
            png = subprocess.run(["sixel2png"], input=last, capture_output=True, check=True).stdout
            grid = [[gts.nearest_index(rgb, 2) for rgb in row] for row in gts.rgb_rows_of_png(png)]
            self.assertEqual(ts.reduction_faults(grid, xsession.letterbox(len(grid[0]), len(grid)),
                                                 xsession.replay([]))[:5], [], "the sixel picture")
            run.send(b"\x1b")
            self.ended(run)
            self.assertEqual(left_for_the_next_program(run), [])
            self.assertNotIn(b"zize: the picture", run.output, "sixel is no fallback to explain")

    def test_answers_a_round_trip_late_are_read_before_leaving_though_esc_came_first(self):
        with self.start(size=(ROWS, COLUMNS)) as run:
            asked = self.ask(run)
            self.assertTrue(run.read_until(b"\xe2\x96\x80", 5), "no half-blocks after the wait")
            run.send(b"\x1b")
            time.sleep(max(0.0, asked + self.ROUND_TRIP - time.monotonic()))
            run.send(VT340_ANSWERS)  # long after the ESC
            self.ended(run)
            self.assertEqual(left_for_the_next_program(run), [], "answers left for the shell")


# What plain xterm answered, less its colour read back: a terminal of 16 colours whose palette can be set,
# entry 4 set by the user's theme, the others xterm's own, entry 13 not answered.
PALETTE = ["0000/0000/0000", "cdcd/0000/0000", "0000/cdcd/0000", "cdcd/cdcd/0000", "1111/2222/3333",
           "cdcd/0000/cdcd", "0000/cdcd/cdcd", "e5e5/e5e5/e5e5", "7f7f/7f7f/7f7f", "ffff/0000/0000",
           "0000/ffff/0000", "ffff/ffff/0000", "5c5c/5c5c/ffff", None, "0000/ffff/ffff", "ffff/ffff/ffff"]
PALETTE_ANSWERS = (b"\x1b[>41;379;0c"
                   + b"".join(b"\x1b]4;%d;rgb:%s\x1b\\" % (n, c.encode()) for n, c in enumerate(PALETTE) if c)
                   + b"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c")
SET_PALETTE = b"\x1b]4;0;rgb:00/00/00;4;rgb:00/00/aa;2;rgb:00/aa/00;6;rgb:00/aa/aa;1;rgb:aa/00/00;"
# Given back: each entry as it was, the one not answered its default.
PALETTE_BACK = (b"\x1b]4" + b"".join(b";%d;rgb:%s" % (n, c.encode()) for n, c in enumerate(PALETTE) if c)
                + b"\x1b\\\x1b]104;13\x1b\\")


class SixteenColours(unittest.TestCase):
    # Large enough for half-blocks to show every page pixel: no quadrants instead.
    ROWS, COLUMNS = 240, 640

    def test_the_palette_is_the_egas_for_the_run_then_the_users_and_what_is_sent_unasked_is_no_key(self):
        rows, columns = self.ROWS, self.COLUMNS
        with PtyRun(env=ts.terminal_env("terminal", TERM="xterm"), controlling=True, size=(rows, columns)) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
            run.send(b"xy")
            self.assertTrue(run.read_until(QUESTIONS_END), run.output[-200:])
            run.send(PALETTE_ANSWERS)
            self.assertTrue(run.read_until(b"\xe2\x96\x80", 5), "no half-blocks")
            frames = run.output[run.output.find(QUESTIONS_END):]
            self.assertIn(SET_PALETTE, frames)
            self.assertLess(frames.find(SET_PALETTE), frames.find(b"\xe2\x96\x80"), "palette set after drawing")
            renditions = ts.SGR.findall(frames.decode("utf-8", "replace"))
            self.assertNotIn("38", {f for r in renditions for f in r.split(";")}, "colours beyond the 16")
            # An OSC 11 answer, an XTVERSION answer and a lone string terminator, unasked: no ESC among them.
            run.send(b"\x1b]11;rgb:0000/0000/0000\x1b\\\x1bP>|XTerm(379)\x1b\\\x1b\\")
            # Mouse reports a program before left switched on: X10 (a click at column 11 is "+"), SGR, urxvt.
            run.send(b"\x1b[M +%\x1b[M#+%\x1b[<0;11;5M\x1b[<0;11;5m\x1b[<64;11;5M\x1b[32;11;5M")
            time.sleep(0.3)
            run.send(b"+")
            self.assertIsNone(run.wait(1.0), "zize ended")
            grid = ts.play_half_blocks(run.output[run.output.find(QUESTIONS_END):], columns, rows)
            want = xsession.replay([43])
            self.assertEqual(ts.reduction_faults(grid, xsession.letterbox(columns, 2 * rows), want)[:5], [])
            run.send(b"\x1b")
            self.assertEqual(run.wait(), 0)
            after = run.output[run.output.rfind(ENTER):]
            left = after[:after.find(LEAVE)]
            self.assertTrue(PALETTE_BACK in left, f"the terminal's palette not given back: {left[-120:]!r}")
            self.assertEqual(left.count(b"\x1b]104"), 1, "defaults given where the palette was reported")


# The start of each question zize may ask.
QUESTIONS = {"kitty's query": b"\x1b_G", "sizes": b"\x1b[14t", "secondary attributes": b"\x1b[>c",
             "colour read back": b"\x1bP$q", "palette": b"\x1b]4;0;?", "sixel's sizes": b"\x1b[?2;4;0S",
             "device attributes": QUESTIONS_END}


class ChosenEncoding(unittest.TestCase):
    def test_an_encoding_the_user_chose_asks_only_what_it_needs(self):
        for screen, needs in (("terminal:truecolor", set()), ("terminal:256", set()),
                              ("terminal:16", {"palette", "device attributes"}),
                              ("terminal:kitty", {"sizes", "device attributes"}),
                              ("terminal:sixel", {"sizes", "sixel's sizes", "device attributes"})):
            with self.subTest(screen), PtyRun(env=ts.terminal_env(screen, TERM="xterm"), controlling=True,
                                              size=(ROWS, COLUMNS, 8 * COLUMNS, 16 * ROWS)) as run:
                self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
                titled = len(run.output)
                run.send(b"xy")
                self.assertTrue(run.read_until(ENTER, 5), run.output[-200:])
                sent = run.output[titled:run.output.find(ENTER, titled)]
                self.assertEqual({name for name, start in QUESTIONS.items() if start in sent}, needs)
                run.send(b"\x1b")
                self.assertEqual(run.wait(), 0)
                self.assertTrue(given_back(run.output), run.output[-80:])


class JitteryLink(unittest.TestCase):
    def test_a_keys_bytes_70_ms_apart_are_still_the_key(self):
        env = ts.terminal_env("terminal:16", TERM="xterm")
        env.pop("ESCDELAY", None)
        with PtyRun(env=env, controlling=True, size=(ROWS, COLUMNS)) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
            run.send(b"xy")
            self.assertTrue(run.read_until(b"\xe2\x96\x80", 5), "no half-blocks")
            run.read_for(0.3)
            run.send(b"\x1b")
            time.sleep(0.07)
            run.send(b"OP")  # F1, its ESC come ahead
            self.assertIsNone(run.wait(1.0), "zize ended as if ESC alone was typed")
            grid = ts.play_half_blocks(run.output[run.output.find(QUESTIONS_END):], COLUMNS, ROWS)
            want = xsession.replay([0, 59])
            self.assertEqual(ts.reduction_faults(grid, xsession.letterbox(COLUMNS, 2 * ROWS), want)[:5], [])
            run.send(b"\x1b")
            self.assertEqual(run.wait(), 0)


class CellSize(unittest.TestCase):
    def test_zize_cell_gives_a_terminal_that_reports_no_pixels_its_cells_shape(self):
        for cell, size in (("10x20", b"1000;580"), ("65x20", b"800;464"), ("wide", b"800;464")):
            env = ts.terminal_env("terminal:sixel", TERM="xterm", ZIZE_CELL=cell)
            with self.subTest(ZIZE_CELL=cell), PtyRun(env=env, controlling=True, size=(ROWS, COLUMNS)) as run:
                self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
                run.send(b"xy")
                # The image's size in its raster attributes: 100 columns, the 29 rows above the last.
                self.assertTrue(run.read_until(SIXEL_START + b'"1;1;' + size, 5), run.output[-200:])
                run.send(b"\x1b")
                self.assertEqual(run.wait(), 0)


class NothingToShow(unittest.TestCase):
    def test_a_dumb_terminal_gets_the_failure_and_one_line_not_escape_sequences(self):
        with PtyRun(env=ts.terminal_env("terminal", TERM="dumb"), controlling=True) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
            run.send(b"xy")
            self.assertEqual(run.wait(), 255)
            self.assertNotIn(b"\x1b", run.output)
            self.assertIn(b"zize: no graphics window: the terminal (TERM=dumb) cannot show a picture\r\n", run.output)
            self.assertIn(on_terminal(FAILURE), run.output)


class EveryWayOut(unittest.TestCase):
    def in_graphics(self, run):
        self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
        run.send(b"xy")
        self.assertTrue(run.read_until(HIDE_CURSOR), run.output[-200:])
        self.assertTrue(run.read_until(b"\xe2\x96\x80"), "no picture")

    def test_esc_signals_and_crashes_give_back_the_normal_screen_cursor_and_settings(self):
        ways = [("ESC", None, 0), ("SIGTERM", signal.SIGTERM, -signal.SIGTERM),
                ("SIGINT", signal.SIGINT, -signal.SIGINT), ("SIGQUIT", signal.SIGQUIT, -signal.SIGQUIT),
                ("SIGSEGV", signal.SIGSEGV, -signal.SIGSEGV), ("SIGABRT", signal.SIGABRT, -signal.SIGABRT)]
        for name, sig, status in ways:
            with self.subTest(way=name), start("terminal:16") as run:
                self.in_graphics(run)
                self.assertNotEqual(run.settings(), run.before)
                if sig is None:
                    run.send(b"\x1b")
                else:
                    run.proc.send_signal(sig)
                self.assertEqual(run.wait(), status)
                self.assertTrue(given_back(run.output), run.output[-80:])
                self.assertNotIn(b"zize: the picture", run.output, "a reason said for an encoding chosen by the user")
                self.assertTrue(run.settings_restored())

    def test_the_terminal_going_away_ends_it(self):
        with start("terminal:16") as run:
            self.in_graphics(run)
            run.hang_up()
            self.assertEqual(run.wait_for_end(), -signal.SIGHUP)


class Choosing(unittest.TestCase):
    def test_an_unknown_value_is_one_line_naming_the_values_and_status_2_before_the_title(self):
        for value in ("termnal", "terminal:", "terminal:sixels", "WINDOW"):
            with self.subTest(value=value):
                done = subprocess.run([BIN], input=b"ab", capture_output=True, timeout=10,
                                      env=no_display_env(ZIZE_SCREEN=value))
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertRegex(done.stderr, rb"^zize: ZIZE_SCREEN=[^\n]* window, terminal, terminal:kitty, "
                                              rb"terminal:sixel, terminal:truecolor, terminal:256, terminal:16, "
                                              rb"terminal:quadrants, terminal:spaces\n$")

    def test_no_display_names_the_terminal_screen_only_when_none_was_chosen(self):
        for env, says in ((no_display_env(), True), (no_display_env(ZIZE_SCREEN="window"), False)):
            with self.subTest(ZIZE_SCREEN=env.get("ZIZE_SCREEN")):
                done = subprocess.run([BIN], input=b"ab", capture_output=True, timeout=10, env=env)
                self.assertEqual(done.returncode, 255)
                self.assertEqual(done.stdout, TITLE + FAILURE)
                self.assertRegex(done.stderr, rb"^zize: no graphics window: [^\n]+\n$")
                self.assertEqual(b"ZIZE_SCREEN=terminal" in done.stderr, says, done.stderr)

    def test_the_terminal_screen_needs_a_terminal_to_write_to(self):
        done = subprocess.run([BIN], input=b"ab", capture_output=True, timeout=10,
                              env=no_display_env(ZIZE_SCREEN="terminal"))
        self.assertEqual(done.returncode, 255)
        self.assertEqual(done.stdout, TITLE + FAILURE)
        self.assertRegex(done.stderr, rb"^zize: no graphics window: standard output is no terminal[^\n]*\n$")


if __name__ == "__main__":
    unittest.main()
