# SPDX-License-Identifier: GPL-2.0-or-later
"""Quadrant characters in a terminal that has only cells: a terminal emulator that answers gets them
where half-blocks would shrink the picture, every line kept in two colours a cell; inside a
multiplexer, on a silent line, or where the half-blocks already show every page pixel, half-blocks;
terminal:quadrants asks for them anywhere."""
import unittest

import terminal_support as ts
import xsession
from zize_proc import TITLE, PtyRun, on_terminal

QUESTIONS_END = b"\x1b[c"
# A VT220's device attributes, without sixel.
ATTRIBUTES = b"\x1b[?62;1;6;22c"
HIDE_CURSOR = b"\x1b[?25l"
# Which quarters of a cell each character's foreground covers: 1 upper left, 2 upper right, 4 lower
# left, 8 lower right.
QUARTERS = {" ": 0, "\u2598": 1, "\u259d": 2, "\u2580": 3, "\u2596": 4, "\u258c": 5, "\u259e": 6, "\u259b": 7,
            "\u2597": 8, "\u259a": 9, "\u2590": 10, "\u259c": 11, "\u2584": 12, "\u2599": 13, "\u259f": 14,
            "\u2588": 15}
QUADRANTS_ONLY = set(QUARTERS) - {" ", "\u2580", "\u2588"}


def quarters(char, colours):
    """The colours of a block character's four quarters, row by row (255 for any other character)."""
    mask = QUARTERS.get(char, -1)
    return [255 if mask < 0 else colours.fg if mask >> k & 1 else colours.bg for k in range(4)]


def line_faults(grid, box, page):
    """Parts that lose a line or show a colour their cell never had: each part shows black only where
    nothing is drawn in its block of page pixels, and otherwise a colour drawn in its cell's blocks."""
    x0, y0, w, h = box

    def block(u, units, size):
        if units >= size:
            first = (2 * u + 1) * size // (2 * units)
            return range(first, first + 1)
        return range(u * size // units, (u + 1) * size // units)

    def drawn(u, v):
        return {page[py * xsession.PAGE_WIDTH + px] for py in block(v, h, xsession.PAGE_HEIGHT)
                for px in block(u, w, xsession.PAGE_WIDTH)} - {0}

    faults = []
    for v in range(h):
        for u in range(w):
            cell_u, cell_v = (x0 + u) // 2 * 2 - x0, (y0 + v) // 2 * 2 - y0
            in_cell = set().union(*(drawn(a, b) for a in (cell_u, cell_u + 1) for b in (cell_v, cell_v + 1)
                                    if 0 <= a < w and 0 <= b < h))
            shown = grid[y0 + v][x0 + u]
            own = drawn(u, v)
            if (own and shown == 0) or (shown != 0 and shown not in in_cell):
                faults.append(f"part ({u}, {v}) shows {shown}, its block has {sorted(own) or 'nothing'} drawn")
    return faults


class CellsOnly(unittest.TestCase):
    def frame(self, screen, term, size, answer):
        """The bytes of zize's first frame in a pty of `size` (rows, columns) with TERM=`term`, which
        answers the questions with `answer` (or not at all)."""
        with PtyRun(env=ts.terminal_env(screen, TERM=term), controlling=True, size=size) as run:
            self.assertTrue(run.read_until(on_terminal(TITLE)), run.output[-200:])
            run.send(b"xy")
            self.assertTrue(run.read_until(QUESTIONS_END), run.output[-200:])
            if answer:
                run.send(answer)
            self.assertTrue(run.read_until(HIDE_CURSOR), run.output[-200:])
            start = run.output.rfind(HIDE_CURSOR)
            run.read_for(1.0)
            frame = run.output[start:]
            run.send(b"\x1b")
            self.assertEqual(run.wait(), 0)
            self.assertTrue(run.settings_restored())
            return frame

    def test_quadrants_where_they_show_more_and_the_terminal_draws_them(self):
        rows, columns = 30, 100
        want = xsession.replay([])
        cases = (("terminal", "xterm-256color", (rows, columns), ATTRIBUTES, True, "38;5;"),
                 ("terminal", "screen", (rows, columns), ATTRIBUTES, False, None),
                 ("terminal", "xterm", (rows, columns), b"", False, None),
                 ("terminal", "xterm-256color", (240, 640), ATTRIBUTES, False, None),
                 ("terminal:quadrants", "xterm", (rows, columns), b"", True, None))
        for screen, term, size, answer, quadrants, colour in cases:
            with self.subTest(screen=screen, term=term, size=size, answered=bool(answer)):
                frame = self.frame(screen, term, size, answer)
                text = frame.decode("utf-8", errors="replace")
                self.assertEqual(any(c in QUADRANTS_ONLY for c in text), quadrants, text[:300])
                if colour:
                    self.assertIn(colour.encode(), frame)
                if quadrants:
                    grid = ts.play_cells(frame, size[1], size[0], 2, quarters)
                    box = xsession.letterbox(2 * size[1], 2 * size[0], 1, 2)
                    self.assertEqual(line_faults(grid, box, want)[:5], [])


if __name__ == "__main__":
    unittest.main()
