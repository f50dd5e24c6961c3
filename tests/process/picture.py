# SPDX-License-Identifier: GPL-2.0-or-later
"""What is known of the picture, independent of the program's renderer: where its colour runs lie,
and the page the stroke rules draw from map1 as the program's source has it."""
import re

from strokes import colour_runs, pen_steps
from xsession import PAGE_HEIGHT, PAGE_WIDTH
from zize_proc import SOURCE

HOME = (300, 55)
VIEWPORT = (0, 630, 0, 349)  # x from, x to, y from, y to


def picture_faults(page, anchor=HOME):
    """Where the lit pixels of `page` (the picture at magnification 1) break its known figures: outside the
    picture's extent, or in a colour at a place where no run of that colour draws."""
    faults = []
    ax, ay = anchor
    left, right = min(r[1] for r in RUNS), max(r[2] for r in RUNS)
    top, bottom = min(r[3] for r in RUNS), max(r[4] for r in RUNS)
    for n, c in enumerate(page):
        if not c:
            continue
        x, y = n % PAGE_WIDTH, n // PAGE_WIDTH
        if not (ax + left <= x <= ax + right and ay + top <= y <= ay + bottom):
            faults.append(f"({x}, {y}) colour {c}: outside the picture's extent")
        elif not any(c == rc and ax + x0 <= x <= ax + x1 and ay + y0 <= y <= ay + y1 for rc, x0, x1, y0, y1 in RUNS):
            faults.append(f"({x}, {y}) colour {c}: no run of that colour draws there")
    return faults


def lit_extent(page):
    """(x from, x to, y from, y to) of the lit pixels of `page`, and the set of their colours."""
    lit = [n for n, c in enumerate(page) if c]
    if not lit:
        return None, set()
    xs = [n % PAGE_WIDTH for n in lit]
    ys = [n // PAGE_WIDTH for n in lit]
    return (min(xs), max(xs), min(ys), max(ys)), {page[n] for n in lit}


def read_map1():
    """The 979 stroke words of map1, from the program's source."""
    text = (SOURCE / "src" / "zize" / "map1.cpp").read_text()
    text = re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)
    body = re.search(r"map1\s*\[[^\]]*\]\s*=\s*\{(.*?)\}", text, flags=re.S).group(1)
    return [int(v, 0) for v in re.findall(r"-?\s*(?:0x[0-9a-fA-F]+|\d+)", body.replace(" ", ""))]


def render_map1(anchor=HOME, mag=1):
    """The page Show_data draws from the anchor, by the stroke rules, for a picture of axis steps
    only (as map1 is): 640 x 350 colour indices."""
    page = bytearray(PAGE_WIDTH * PAGE_HEIGHT)
    vx0, vx1, vy0, vy1 = VIEWPORT
    for n, (colour, (x, y), (nx, ny), drawn) in enumerate(pen_steps(read_map1(), anchor, mag)):
        if x != nx and y != ny:
            raise ValueError(f"step {n} is diagonal, which map1 has none of")
        if drawn:
            for px in range(max(min(x, nx), vx0), min(max(x, nx), vx1) + 1):
                for py in range(max(min(y, ny), vy0), min(max(y, ny), vy1) + 1):
                    page[py * PAGE_WIDTH + px] = colour
    return bytes(page)


# The colour runs of map1, each with the extent of its lines relative to the anchor at
# magnification 1 (colour, x from, x to, y from, y to).
RUNS = colour_runs(read_map1())
