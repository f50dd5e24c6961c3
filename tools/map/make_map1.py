#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Builds the stroke list map1 from its source, tools/map/archipelago.txt.

    make_map1.py             write src/zize/map1.cpp
    make_map1.py --check     fail if the committed src/zize/map1.cpp is not what the source gives
    make_map1.py --png FILE  draw the picture as the program does, at magnification 4, into a PNG
    make_map1.py --report    list what each run's coastlines come to against its step budget

The source draws the islands on a grid, one character per unit cell, a letter per colour run.
Each island (the cells of one letter that touch, also corner to corner) is drawn as one closed
coastline along its cell edges, from a start point named in the source and round the way it
names, cw or ccw as seen on screen. Between coastlines the pen makes the moves the source lists.

A straight stretch of coastline can be written as one line step or as several shorter ones
without changing a pixel. The source fixes how many line steps each run has, how many line steps
of each length the whole picture has and how many go each way; this script chooses how to cut the
straight stretches so that all of those hold, by a search with a fixed seed, so that the same
source always gives the same words.
"""

import struct
import sys
import zlib
from pathlib import Path

import ega
from strokes import MARKER, MOVING, decode_step, pen_steps

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
SOURCE = HERE / "archipelago.txt"
OUTPUT = ROOT / "src" / "zize" / "map1.cpp"

WORDS = 979  # the renderer's bound: the list is exactly this long
CODE = {"L": 1, "R": 2, "U": 4, "D": 8}
DELTA = {"L": (-1, 0), "R": (1, 0), "U": (0, -1), "D": (0, 1)}
NAMES = {"left": "L", "right": "R", "up": "U", "down": "D"}
BACK = {"L": "R", "R": "L", "U": "D", "D": "U"}
LEFT_TURN = {"R": "U", "U": "L", "L": "D", "D": "R"}  # as seen on screen, y downward

EGA = [r << 16 | g << 8 | b for r, g, b in ega.palette()]


class SourceError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Reading the source


class Run:
    def __init__(self, letter, colour, lines, name):
        self.letter = letter
        self.colour = colour
        self.lines = lines  # line steps the run has in all, dots included
        self.name = name
        self.items = []  # ("move", heading, units) or ("outline", (x, y), "cw"/"ccw", fixed steps)
        self.dots = []  # (word index, [words])


class Source:
    def __init__(self):
        self.origin = None
        self.lengths = {}  # line step length -> count, over the whole picture
        self.headings = {}  # heading -> line step count, over the whole picture
        self.runs = []
        self.cells = {}  # (x, y) -> letter


def parse_steps(tokens):
    steps = []
    for tok in tokens:
        if len(tok) < 2 or tok[0] not in CODE or not tok[1:].isdigit() or int(tok[1:]) < 1:
            raise ValueError
        steps.append((tok[0], int(tok[1:])))
    return steps


def read_source(path):
    src = Source()
    run = None
    lines = path.read_text().splitlines()
    n = 0
    while True:
        if n == len(lines):
            raise SourceError(f"{path.name}: no grid line")
        raw = lines[n]
        n += 1
        tok = raw.split("#", 1)[0].split()
        if not tok:
            continue
        try:
            key = tok[0]
            if key == "grid":
                break
            if key == "origin":
                src.origin = (int(tok[1]), int(tok[2]))
            elif key == "lengths":
                for item in tok[1:]:
                    length, count = item.split(":")
                    src.lengths[int(length)] = int(count)
            elif key == "directions":
                for name, count in zip(tok[1::2], tok[2::2], strict=True):
                    src.headings[NAMES[name]] = int(count)
            elif key == "run":  # run A colour 15 lines 149: the northern island
                head, name = raw.split("#", 1)[0].split(":", 1)
                tok = head.split()
                if len(tok) != 6 or tok[2] != "colour" or tok[4] != "lines" or not 0 <= int(tok[3]) <= 15:
                    raise ValueError
                run = Run(tok[1], int(tok[3]), int(tok[5]), name.strip())
                src.runs.append(run)
            elif key == "move":  # move left 10
                if int(tok[2]) < 1:
                    raise ValueError
                run.items.append(("move", NAMES[tok[1]], int(tok[2])))
            elif key == "outline":  # outline 0,0 cw [begin R1 D1 ...]
                x, y = (int(v) for v in tok[1].split(","))
                if tok[2] not in ("cw", "ccw") or (len(tok) > 3 and tok[3] != "begin"):
                    raise ValueError
                run.items.append(("outline", (x, y), tok[2], parse_steps(tok[4:])))
            elif key == "dots":  # dots at word 204: 29 14
                if tok[1:3] != ["at", "word"] or not tok[3].endswith(":"):
                    raise ValueError
                dots = [int(w) for w in tok[4:]]
                if not dots or any(w < 0 or decode_step(w)[0] in MOVING for w in dots):
                    raise ValueError  # a dot is a line step that leaves the pen where it is
                run.dots.append((int(tok[3][:-1]), dots))
            else:
                raise ValueError
        except (ValueError, IndexError, KeyError, AttributeError):
            raise SourceError(f"{path.name}:{n}: cannot read {raw.strip()!r}") from None
    if src.origin is None:
        raise SourceError(f"{path.name}: no origin line")
    letters = {r.letter for r in src.runs}
    ox, oy = src.origin
    for row, raw in enumerate(lines[n:]):
        for col, ch in enumerate(raw.rstrip()):
            if ch == ".":
                continue
            if ch not in letters:
                raise SourceError(f"{path.name}:{n + row + 1}: {ch!r} is no run's letter")
            src.cells[(ox + col, oy + row)] = ch
    return src


# ---------------------------------------------------------------------------------------------
# Islands and their coastlines


def islands_of(cells):
    """The islands: [(letter, set of cells)], cells of one letter touching by a side or a corner."""
    seen = set()
    islands = []
    for start in sorted(cells, key=lambda c: (c[1], c[0])):
        if start in seen:
            continue
        letter = cells[start]
        group = {start}
        todo = [start]
        seen.add(start)
        while todo:
            x, y = todo.pop()
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    c = (x + dx, y + dy)
                    if c not in seen and cells.get(c) == letter:
                        seen.add(c)
                        group.add(c)
                        todo.append(c)
        islands.append((letter, group))
    return islands


def coast_edges(group):
    """The unit edges of an island's coast: vertex -> headings leaving it, land on the right."""
    out = {}
    for x, y in group:
        if (x, y - 1) not in group:
            out.setdefault((x, y), []).append("R")
        if (x + 1, y) not in group:
            out.setdefault((x + 1, y), []).append("D")
        if (x, y + 1) not in group:
            out.setdefault((x + 1, y + 1), []).append("L")
        if (x - 1, y) not in group:
            out.setdefault((x, y + 1), []).append("U")
    return out


def trace(group, start, way, where):
    """An island's coastline as unit headings from `start`, round `way` (cw or ccw)."""
    out = coast_edges(group)
    total = sum(len(v) for v in out.values())
    if start not in out:
        raise SourceError(f"{where}: the start point is not on the island's coast")
    if len(out[start]) != 1:
        raise SourceError(f"{where}: the start point is where two cells of land meet at a corner")
    # Clockwise; where two land cells meet only at a corner, turn left, so that the walk goes on
    # round the other cell and the island is one coastline.
    path = []
    p = start
    heading = None
    while True:
        h = out[p][0] if len(out[p]) == 1 else LEFT_TURN[heading]
        if h not in out[p]:
            raise SourceError(f"{where}: cannot follow the coast at {p[0]},{p[1]}")
        path.append(h)
        dx, dy = DELTA[h]
        p = (p[0] + dx, p[1] + dy)
        heading = h
        if p == start or len(path) > total:
            break
    if len(path) != total:
        raise SourceError(f"{where}: the island has a lake (its coast is {total} units, "
                          f"the walk round it {len(path)})")
    if way == "ccw":
        path = [BACK[h] for h in reversed(path)]
    return path


def straights(path):
    """A list of unit headings cut into straight stretches: [(heading, units)]."""
    out = []
    for h in path:
        if out and out[-1][0] == h:
            out[-1][1] += 1
        else:
            out.append([h, 1])
    return [tuple(s) for s in out]


class Stretch:
    def __init__(self, run, heading, units, fixed=None):
        self.run = run
        self.heading = heading
        self.units = units
        self.fixed = fixed  # the step lengths it must be written as, or None when free
        self.parts = []  # the steps of 2 units or more chosen for it

    def steps(self):
        if self.fixed is not None:
            return self.fixed
        chosen = sorted(self.parts, reverse=True)
        return chosen + [1] * (self.units - sum(chosen))


def layout(src):
    """The drawing in order: [(run, [("move", heading, units) or ("coast", [Stretch])])].

    Checks that islands keep apart, that the moves land on each coastline's start point and that
    every island is drawn exactly once."""
    for (x, y), letter in src.cells.items():
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                other = src.cells.get((x + dx, y + dy))
                if other is not None and other != letter:
                    raise SourceError(f"grid: {letter} at {x},{y} touches {other}; leave sea between")
    islands = islands_of(src.cells)
    owner = {c: k for k, (_, group) in enumerate(islands) for c in group}
    drawn = set()
    pen = (0, 0)
    plan = []
    for run in src.runs:
        items = []
        for item in run.items:
            if item[0] == "move":
                _, h, n = item
                pen = (pen[0] + n * DELTA[h][0], pen[1] + n * DELTA[h][1])
                items.append(item)
                continue
            _, start, way, fixed = item
            where = f"run {run.letter}, outline {start[0]},{start[1]}"
            if pen != start:
                raise SourceError(f"{where}: the moves before it leave the pen at {pen[0]},{pen[1]}")
            x, y = start
            near = {owner[c] for c in ((x - 1, y - 1), (x, y - 1), (x - 1, y), (x, y)) if c in owner}
            near = [k for k in near if islands[k][0] == run.letter]
            if len(near) != 1:
                raise SourceError(f"{where}: not a corner of exactly one island of {run.letter}")
            if near[0] in drawn:
                raise SourceError(f"{where}: the island is drawn twice")
            drawn.add(near[0])
            path = trace(islands[near[0]][1], start, way, where)
            pieces = []
            done = 0
            for h, n in fixed:
                if path[done:done + n] != [h] * n:
                    raise SourceError(f"{where}: the coast does not go on {h}{n} after {done} units")
                pieces.append(Stretch(run, h, n, fixed=[n]))
                done += n
            pieces += [Stretch(run, h, n) for h, n in straights(path[done:])]
            items.append(("coast", pieces))
        plan.append((run, items))
    for k, (letter, group) in enumerate(islands):
        if k not in drawn:
            x, y = min(group, key=lambda c: (c[1], c[0]))
            raise SourceError(f"grid: no outline line draws the island of {letter} at {x},{y}")
    return plan


# ---------------------------------------------------------------------------------------------
# Cutting the straight stretches into line steps


class Rng:
    """A small generator of our own, so that the same source gives the same words everywhere."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 33) % n

    def odds(self, bits):
        """True with chance 1 in 2**bits."""
        return self.below(1 << min(bits, 60)) == 0


def budget(src, plan):
    """What the free stretches must come to once fixed steps and dots are taken off.

    Returns (free stretches, {length: count}, {run letter: joins}, {heading: joins}), where a
    stretch of u units written as k steps has u - k joins."""
    need_len = dict(src.lengths)
    need_head = dict(src.headings)
    need_run = {run.letter: run.lines for run, _ in plan}
    for run, _ in plan:
        for _, words in run.dots:
            for w in words:
                length = decode_step(w)[1]
                need_len[length] = need_len.get(length, 0) - 1
                need_run[run.letter] -= 1
    free = []
    for run, items in plan:
        for item in items:
            if item[0] != "coast":
                continue
            for s in item[1]:
                if s.fixed is None:
                    free.append(s)
                    continue
                for n in s.fixed:
                    need_len[n] = need_len.get(n, 0) - 1
                    need_head[s.heading] -= 1
                    need_run[run.letter] -= 1
    if any(c < 0 for c in need_len.values()):
        raise SourceError("the fixed steps have more of some length than the length table")
    join_run = {k: -c for k, c in need_run.items()}
    join_head = {h: -need_head.get(h, 0) for h in CODE}
    for s in free:
        join_run[s.run.letter] += s.units
        join_head[s.heading] += s.units
    return free, need_len, join_run, join_head


def split_stretches(src, plan):
    """Chooses the steps of every free stretch so that the run, length and heading counts hold."""
    free, need_len, join_run, join_head = budget(src, plan)
    units = sum(s.units for s in free)
    want_units = sum(n * c for n, c in need_len.items())
    if units != want_units:
        raise SourceError(f"the coastlines are {units} units long where they are not fixed; the length "
                          f"table asks for {want_units}")
    for k, j in join_run.items():
        if j < 0:
            raise SourceError(f"run {k}: its coast is {-j} units too short for its line steps")
        if j > sum(s.units - 1 for s in free if s.run.letter == k):
            raise SourceError(f"run {k}: its coast has more corners than it has line steps")
    for h, j in join_head.items():
        if j < 0:
            raise SourceError(f"heading {h}: the coasts go that way {-j} units too little for its steps")

    # Parts (steps of 2 units or more) are put in stretches; a part of n units makes n - 1 joins.
    # The cost is how far the joins of each run and heading are off, plus a charge for every unit
    # a stretch is overfilled. Annealing from a fixed seed finds a cut with no cost.
    parts = sorted((n for n, c in need_len.items() if n >= 2 for _ in range(c)), reverse=True)
    size = [s.units for s in free]
    fits = {n: [k for k, u in enumerate(size) if u >= n] for n in sorted(set(parts))}
    for n, options in fits.items():
        if not options:
            raise SourceError(f"no straight stretch is {n} units long, and the length table has "
                              f"a step of {n}")
    run_of = [s.run.letter for s in free]
    head_of = [s.heading for s in free]
    load = [0] * len(free)
    got_run = {k: 0 for k in join_run}
    got_head = {h: 0 for h in join_head}
    over_weight = 3

    def change(k, n, sign):
        """The cost change of putting in (sign 1) or taking out (sign -1) a part of n at stretch k."""
        r, h = run_of[k], head_of[k]
        j = sign * (n - 1)
        over = max(0, load[k] + sign * n - size[k]) - max(0, load[k] - size[k])
        return (abs(got_run[r] + j - join_run[r]) - abs(got_run[r] - join_run[r])
                + abs(got_head[h] + j - join_head[h]) - abs(got_head[h] - join_head[h]) + over_weight * over)

    def apply(k, n, sign):
        load[k] += sign * n
        got_run[run_of[k]] += sign * (n - 1)
        got_head[head_of[k]] += sign * (n - 1)

    rng = Rng(1)
    where = []
    members = [[] for _ in free]
    cost = sum(join_run.values()) + sum(join_head.values())
    for p, n in enumerate(parts):
        k = fits[n][rng.below(len(fits[n]))]
        cost += change(k, n, 1)
        apply(k, n, 1)
        where.append(k)
        members[k].append(p)

    def relocate(p, b):
        members[where[p]].remove(p)
        members[b].append(p)
        where[p] = b

    # Each try takes a part to another stretch that it fits, swapping it with a part there now
    # and then. A try that makes the cost d worse is kept with chance 1 in 2**(d * coolness):
    # integers only, so that the search goes the same way on every machine. The search cools
    # down step by step, and warms up again when it has cooled without reaching zero.
    coolness = 1
    for step in range(1, 3000001):
        if not cost:
            break
        if step % 40000 == 0:
            coolness = coolness + 1 if coolness < 8 else 1
        p = rng.below(len(parts))
        n, a = parts[p], where[p]
        b = fits[n][rng.below(len(fits[n]))]
        if b == a:
            continue
        q = members[b][rng.below(len(members[b]))] if members[b] and rng.below(2) else None
        if q is not None and parts[q] == n:
            continue
        delta = change(a, n, -1)
        apply(a, n, -1)
        if q is not None:
            m = parts[q]
            delta += change(b, m, -1)
            apply(b, m, -1)
            delta += change(a, m, 1)
            apply(a, m, 1)
        delta += change(b, n, 1)
        apply(b, n, 1)
        if delta <= 0 or rng.odds(delta * coolness):
            relocate(p, b)
            if q is not None:
                relocate(q, a)
            cost += delta
        else:
            apply(b, n, -1)
            if q is not None:
                apply(a, m, -1)
                apply(b, m, 1)
            apply(a, n, 1)
    if cost:
        off = [f"run {k} {got_run[k] - join_run[k]:+}" for k in join_run if got_run[k] != join_run[k]]
        off += [f"heading {h} {got_head[h] - join_head[h]:+}" for h in join_head
                if got_head[h] != join_head[h]]
        off += [f"an overfull {size[k]}-unit stretch in run {run_of[k]}" for k in range(len(free))
                if load[k] > size[k]]
        raise SourceError("cannot cut the coastlines into steps that fit the counts; the closest cut "
                          "found has too many (+) or too few (-) joins: " + ", ".join(off)
                          + " (give the runs named more or fewer corners, or longer straight stretches)")
    for p, k in enumerate(where):
        free[k].parts.append(parts[p])


# ---------------------------------------------------------------------------------------------
# The stroke list and what is made of it


def build(src):
    """The stroke list: returns (words, [(run, first word, last word)])."""
    plan = layout(src)
    split_stretches(src, plan)
    words = []
    spans = []
    for run, items in plan:
        first = len(words)
        words += [MARKER, run.colour]
        for item in items:
            if item[0] == "move":
                words.append(CODE[item[1]] - 16 * item[2])
            else:
                for s in item[1]:
                    words += [16 * n + CODE[s.heading] for n in s.steps()]
        for at, dots in run.dots:
            if not first + 2 <= at <= len(words):
                raise SourceError(f"run {run.letter}: word {at} for the dots is not in the run")
            words[at:at] = dots
        made = sum(1 for w in words[first + 2:] if w >= 0)
        if made != run.lines:
            raise SourceError(f"run {run.letter}: its coasts make {made} line steps, not {run.lines}")
        spans.append((run, first, len(words) - 1))
    if len(words) != WORDS:
        raise SourceError(f"the picture is {len(words)} words long; the renderer draws {WORDS}")
    return words, spans


def cpp_text(words, spans):
    out = [
        "// SPDX-License-Identifier: GPL-2.0-or-later",
        "// Generated by tools/map/make_map1.py from tools/map/archipelago.txt; "
        "run that script to regenerate.",
        "//",
        "// The built-in picture: an outline map of an archipelago, one colour run per island group.",
        '#include "picture.h"',
        "",
        "// clang-format off",
        f"extern const std::int16_t map1[{WORDS}] = {{",
    ]
    for number, (run, first, last) in enumerate(spans, 1):
        body = words[first:last + 1]
        lines = sum(1 for w in body[2:] if w >= 0)
        moves = len(body) - 2 - lines
        out.append(f"    // run {number} ({run.letter}): {run.name}")
        counts = ", ".join(f"{n} {kind} step{'' if n == 1 else 's'}"
                           for n, kind in ((lines, "line"), (moves, "move")))
        out.append(f"    // words {first}-{last}, colour {run.colour}, {counts}")
        for k in range(0, len(body), 16):
            out.append("    " + " ".join(f"{w}," for w in body[k:k + 16]))
    out += ["};", "// clang-format on"]
    return "\n".join(out) + "\n"


def render(words, mag, margin=8):
    """Draws the words as the program does: (width, height, RGB bytes).

    The pen starts at an anchor chosen so that the whole picture fits, with a margin."""
    xs, ys = [0], [0]
    lines = []  # (colour, x0, y0, x1, y1) at magnification 1
    for colour, (x, y), (nx, ny), drawn in pen_steps(words):
        if drawn:
            lines.append((colour, x, y, nx, ny))
        xs.append(nx)
        ys.append(ny)
    ax = -min(xs) * mag + margin
    ay = -min(ys) * mag + margin
    width = (max(xs) - min(xs)) * mag + 2 * margin + 1
    height = (max(ys) - min(ys)) * mag + 2 * margin + 1
    pixels = bytearray(width * height * 3)
    for colour, x0, y0, x1, y1 in lines:
        rgb = EGA[colour].to_bytes(3, "big")
        px0, py0, px1, py1 = ax + x0 * mag, ay + y0 * mag, ax + x1 * mag, ay + y1 * mag
        span = max(abs(px1 - px0), abs(py1 - py0))
        for t in range(span + 1):  # the line's pixels; a line to its own start is one pixel
            px = px0 + (px1 - px0) * t // max(span, 1)
            py = py0 + (py1 - py0) * t // max(span, 1)
            at = (py * width + px) * 3
            pixels[at:at + 3] = rgb
    return width, height, pixels


def png_bytes(width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes(pixels[r * width * 3:(r + 1) * width * 3]) for r in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def report(src):
    plan = layout(src)
    free, need_len, join_run, join_head = budget(src, plan)
    print("run  islands  coast units  stretches  line steps  joins  room")
    for run, items in plan:
        coasts = [item[1] for item in items if item[0] == "coast"]
        units = sum(s.units for c in coasts for s in c)
        count = sum(len(c) for c in coasts)
        lines = run.lines - sum(len(d) for _, d in run.dots)
        note = "  (more corners than line steps)" if count > lines else ""
        note += "  (coast too short)" if units < lines else ""
        print(f"{run.letter:>3} {len(coasts):>8} {units:>12} {count:>10} {lines:>11} {units - lines:>6} "
              f"{lines - count:>5}{note}")
    units = sum(s.units for s in free)
    want = sum(n * c for n, c in need_len.items())
    print(f"free coast units {units}, the length table wants {want}")
    print("joins wanted per heading:", ", ".join(f"{h} {j}" for h, j in join_head.items()))


def main(argv):
    try:
        src = read_source(SOURCE)
        if argv[1:] == ["--report"]:
            report(src)
            return 0
        words, spans = build(src)
    except SourceError as e:
        print(f"make_map1.py: {e}", file=sys.stderr)
        return 1
    text = cpp_text(words, spans)
    if len(argv) == 1:
        OUTPUT.write_text(text)
        return 0
    if argv[1:] == ["--check"]:
        if not OUTPUT.exists() or OUTPUT.read_text() != text:
            print(f"make_map1.py: {OUTPUT.relative_to(ROOT)} is not what {SOURCE.relative_to(ROOT)} gives; "
                  "run tools/map/make_map1.py to regenerate it", file=sys.stderr)
            return 1
        return 0
    if len(argv) == 3 and argv[1] == "--png":
        Path(argv[2]).write_bytes(png_bytes(*render(words, 4)))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
