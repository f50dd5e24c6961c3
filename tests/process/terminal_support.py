# SPDX-License-Identifier: GPL-2.0-or-later
"""Support for the tests of the picture shown in the terminal itself: the colours of a tmux pane's cells
read back from `capture-pane -e`, the page read from a surface at each page pixel's centre, the rule a
reduced picture keeps, and zize's own half-block bytes played onto a grid of cells."""
import re

from xsession import EGA_PALETTE, PAGE_HEIGHT, PAGE_WIDTH, centres
from zize_proc import no_display_env

EGA_OF_RGB = {rgb: n for n, rgb in enumerate(EGA_PALETTE)}
# The terminal's 16 colours in ANSI order, as EGA indices (ANSI red is 1, EGA red is 4).
EGA_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
UPPER_HALF = "\u2580"
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
CONTROL = re.compile(r"\x1b\[([0-9;?]*)([A-Za-z])")


# What zize writes a terminal: the questions' end, and by xterm's terminfo the alternate screen and
# the cursor; a sixel image's start and the end of any control string.
QUESTIONS_END = b"\x1b[c"
ENTER = b"\x1b[?1049h"
LEAVE = b"\x1b[?1049l"
SHOW_CURSOR = b"\x1b[?25h"
HIDE_CURSOR = b"\x1b[?25l"
SIXEL_START = b"\x1bP9;0q"
STRING_END = b"\x1b\\"


def given_back(output):
    """Whether the output, after the last time it took the alternate screen, leaves it and shows the
    cursor again, outside any image or control string: one begun before the way back is ended before
    it."""
    rest = output[output.rfind(ENTER):]
    left = rest.find(LEAVE)
    if left < 0 or SHOW_CURSOR not in rest[left:]:
        return False
    before = rest[:left]
    begun = max(before.rfind(SIXEL_START), before.rfind(b"\x1b_G"))
    return begun < 0 or STRING_END in before[begun:]


def terminal_env(screen, **extra):
    """The environment of zize in a terminal with no display, with ZIZE_SCREEN=`screen` and no COLORTERM
    of the machine's own, so that only the terminal's answers and TERM choose the colours."""
    env = no_display_env(ZIZE_SCREEN=screen, **extra)
    env.pop("COLORTERM", None)
    return env


def xterm_256(n):
    """The colour of entry n (16 to 255) of xterm's 256-colour palette: its 6 x 6 x 6 cube, then 24 greys."""
    if n >= 232:
        v = 8 + 10 * (n - 232)
        return v, v, v
    levels = (0, 95, 135, 175, 215, 255)
    n -= 16
    return levels[n // 36], levels[n // 6 % 6], levels[n % 6]


def nearest_ega(rgb):
    """The EGA colour a 256-colour entry stands for: the nearest of the 16."""
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(EGA_PALETTE[i], rgb)))


class Colours:
    """The foreground and background an SGR stream leaves, as EGA indices (None: the default,
    255: no EGA colour)."""

    def __init__(self):
        self.fg = self.bg = None

    def apply(self, parameters):
        fields = [int(f) if f else 0 for f in re.split("[;:]", parameters)] if parameters else [0]
        i = 0
        while i < len(fields):
            f = fields[i]
            if f == 0:
                self.fg = self.bg = None
            elif 30 <= f <= 37:
                self.fg = EGA_OF_ANSI[f - 30]
            elif 90 <= f <= 97:
                self.fg = EGA_OF_ANSI[f - 90 + 8]
            elif 40 <= f <= 47:
                self.bg = EGA_OF_ANSI[f - 40]
            elif 100 <= f <= 107:
                self.bg = EGA_OF_ANSI[f - 100 + 8]
            elif f == 39:
                self.fg = None
            elif f == 49:
                self.bg = None
            elif f in (38, 48) and i + 1 < len(fields):
                if fields[i + 1] == 5 and i + 2 < len(fields):
                    n = fields[i + 2]
                    value = EGA_OF_ANSI[n] if n < 16 else nearest_ega(xterm_256(n))
                    i += 2
                elif fields[i + 1] == 2 and i + 4 < len(fields):
                    value = EGA_OF_RGB.get(tuple(fields[i + 2:i + 5]), 255)
                    i += 4
                else:
                    value = 255
                if f == 38:
                    self.fg = value
                else:
                    self.bg = value
            i += 1


def halves(char, colours):
    """The upper and lower half-cell's colours of one cell."""
    if char == UPPER_HALF:
        return colours.fg, colours.bg
    if char == " ":
        return colours.bg, colours.bg
    return 255, 255


def cells_from_capture(text, columns, rows):
    """A pane's half-cells, from `tmux capture-pane -e -p -N`: a list of 2 * rows lists of `columns`
    colours (None where the cell has the default colour). The colour state carries over lines."""
    grid = [[None] * columns for _ in range(2 * rows)]
    colours = Colours()
    for r, line in enumerate(text.split("\n")[:rows]):
        c = 0
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                colours.apply(m.group(1))
                pos = m.end()
                continue
            if c < columns:
                grid[2 * r][c], grid[2 * r + 1][c] = halves(line[pos], colours)
            c += 1
            pos += 1
    return grid


def play_cells(data, columns, rows, across, parts):
    """zize's cell bytes played onto a grid of `across` x 2 parts a cell (cursor moves, clears,
    colours, characters): `parts(char, colours)` gives a character's parts, row by row."""
    grid = [[None] * (across * columns) for _ in range(2 * rows)]
    colours = Colours()
    text = data.decode("utf-8", errors="replace")
    row = col = 0
    pos = 0
    while pos < len(text):
        if text[pos] == "\x1b":
            m = CONTROL.match(text, pos)
            if not m:
                pos += 1
                continue
            params, final = m.groups()
            if final == "m":
                colours.apply(params)
            elif final == "H":
                fields = [int(f) if f else 1 for f in params.split(";")] if params else [1, 1]
                row, col = fields[0] - 1, (fields[1] - 1 if len(fields) > 1 else 0)
            elif final == "J" and params == "2":
                grid = [[colours.bg] * (across * columns) for _ in range(2 * rows)]
            pos = m.end()
            continue
        if 0 <= row < rows and 0 <= col < columns:
            for k, colour in enumerate(parts(text[pos], colours)):
                grid[2 * row + k // across][across * col + k % across] = colour
        col += 1
        pos += 1
    return grid


def play_half_blocks(data, columns, rows):
    """zize's half-block bytes played onto a grid of cells (cursor moves, clears, colours, "▀")."""
    return play_cells(data, columns, rows, 1, halves)


def page_at_centres(grid, box):
    """The page read from the surface `grid` (rows of colours) at each page pixel's centre within the
    picture `box`."""
    columns, rows = centres(box)
    return b"".join(bytes(255 if grid[y][x] is None else grid[y][x] for x in columns) for y in rows)


def outside_faults(grid, box):
    """Units outside the picture that are not black."""
    x0, y0, w, h = box
    return sum(1 for y, row in enumerate(grid) for x, v in enumerate(row)
               if not (x0 <= x < x0 + w and y0 <= y < y0 + h) and v != 0)


def unit_block(u, units, size):
    """The page pixels, along one axis of `size`, that unit `u` of `units` stands for: the one under its
    centre when the units are no fewer than the pixels, else its block [u * size / units, (u + 1) * size / units)."""
    if units >= size:
        first = (2 * u + 1) * size // (2 * units)
        return range(first, first + 1)
    return range(u * size // units, (u + 1) * size // units)


def reduction_faults(grid, box, page):
    """Where a picture with fewer units than page pixels breaks the rule: each unit covers the block of
    page pixels [u * 640 / w, (u + 1) * 640 / w) across (and the same down); it must show black when
    nothing is drawn in its block and otherwise one of the colours drawn there, so no line vanishes."""
    x0, y0, w, h = box

    block = unit_block

    faults = []
    for v in range(h):
        rows = block(v, h, PAGE_HEIGHT)
        for u in range(w):
            drawn = {page[py * PAGE_WIDTH + px] for py in rows for px in block(u, w, PAGE_WIDTH)} - {0}
            shown = grid[y0 + v][x0 + u]
            if (shown not in drawn) if drawn else shown != 0:
                faults.append(f"unit ({u}, {v}) shows {shown}, its block has {sorted(drawn) or 'nothing'} drawn")
    return faults
