# SPDX-License-Identifier: GPL-2.0-or-later
"""How the renderer reads a stroke list such as map1: the one decoder that the generator and the
tests share.

A word of -99 sets the colour to the next word. Any other word is a step of the pen: its low four
bits the direction (1 left, 2 right, 4 up, 8 down, sums of them diagonal; any other code does not
move), the rest its length; a word of zero or more draws a line along the step, a negative one only
moves the pen."""

MARKER = -99
MOVING = {1: (-1, 0), 2: (1, 0), 4: (0, -1), 5: (-1, -1), 6: (1, -1), 8: (0, 1), 9: (-1, 1), 10: (1, 1)}
FIRST_COLOUR = 15


def decode_step(w):
    """A step word's direction code and length."""
    d = w & 15
    return d, abs((w - d) >> 4)


def pen_steps(words, start=(0, 0), mag=1):
    """The pen's steps, in order: (colour, (x, y) from, (x, y) to, whether a line is drawn), each
    step's length multiplied by `mag`."""
    for _, colour, a, b, drawn in _walk(words, start, mag):
        yield colour, a, b, drawn


def colour_runs(words):
    """Each colour run (from a colour marker to the next) that draws a line: its colour and the
    extent of its lines, (x from, x to, y from, y to), from the pen at (0, 0) at magnification 1."""
    runs = {}
    for run, colour, (x, y), (nx, ny), drawn in _walk(words, (0, 0), 1):
        if drawn:
            e = runs.setdefault(run, [colour, min(x, nx), max(x, nx), min(y, ny), max(y, ny)])
            e[1:] = min(e[1], x, nx), max(e[2], x, nx), min(e[3], y, ny), max(e[4], y, ny)
    return [tuple(runs[r]) for r in sorted(runs)]


def _walk(words, start, mag):
    """pen_steps with the number of the colour run each step belongs to first."""
    x, y = start
    colour = FIRST_COLOUR
    run = 0
    k = 0
    while k < len(words):
        w = words[k]
        if w == MARKER:
            colour = words[k + 1]
            run += 1
            k += 2
            continue
        d, n = decode_step(w)
        dx, dy = MOVING.get(d, (0, 0))
        nx, ny = x + dx * n * mag, y + dy * n * mag
        yield run, colour, (x, y), (nx, ny), w >= 0
        x, y = nx, ny
        k += 1
