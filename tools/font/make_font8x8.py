#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Builds the glyph table of the built-in 8 x 8 font from a VGA 8 x 8 console font.

    make_font8x8.py          rewrite the table in src/platform/graphics/font8x8.cpp
    make_font8x8.py --check  fail if the committed table is not what the font gives
    make_font8x8.py --show   print the table's glyphs as text, to look at

The font is Lat15-VGA8 of Debian's console-setup-linux package, the PC's classic 8 x 8
characters. Each printable ASCII character (32-126) is looked up by its Unicode value in the
font's own table. Only the lines between the table's two marker comments are written; the rest
of the file is kept as it is. Without the font installed, --check exits with 77 (skipped).
"""

import gzip
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
OUTPUT = ROOT / "src" / "platform" / "graphics" / "font8x8.cpp"
FONT = Path("/usr/share/consolefonts/Lat15-VGA8.psf.gz")
PACKAGE = "console-setup-linux"
FIRST, LAST = 32, 126
BEGIN = "    // Glyphs made by tools/font/make_font8x8.py: begin"
END = "    // Glyphs made by tools/font/make_font8x8.py: end"
SKIPPED = 77


class FontError(Exception):
    pass


def read_psf(data):
    """The glyphs of a PSF font (version 1 or 2) of 8 x 8 cells, and its map from Unicode values."""
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count, size, offset, unicode, width = (512 if mode & 1 else 256), height, 4, bool(mode & 6), 8
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, offset, flags, count, size, height, width = struct.unpack("<7I", data[4:32])
        unicode = bool(flags & 1)
    else:
        raise FontError("not a PSF font")
    if (width, height, size) != (8, 8, 8):
        raise FontError(f"cells of {width} x {height}, not 8 x 8")
    glyphs = [data[offset + i * size:offset + (i + 1) * size] for i in range(count)]
    if not unicode:
        raise FontError("the font has no Unicode table")
    table = data[offset + count * size:]
    codes = {}
    if data[:2] == b"\x36\x04":
        index, in_sequence = 0, False
        for (value,) in struct.iter_unpack("<H", table[:len(table) // 2 * 2]):
            if value == 0xFFFF:
                index, in_sequence = index + 1, False
            elif value == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                codes.setdefault(value, index)
    else:
        for index, entry in enumerate(table.split(b"\xff")[:count]):
            for ch in entry.split(b"\xfe")[0].decode("utf-8", "replace"):
                codes.setdefault(ord(ch), index)
    return glyphs, codes


def ascii_glyphs(path):
    glyphs, codes = read_psf(gzip.decompress(path.read_bytes()))
    missing = [chr(c) for c in range(FIRST, LAST + 1) if c not in codes]
    if missing:
        raise FontError(f"{path} has no glyph for {''.join(missing)!r}")
    return [glyphs[codes[c]] for c in range(FIRST, LAST + 1)]


def name(c):
    return "space" if c == 32 else "backslash" if c == 92 else chr(c)


def table_lines(glyphs):
    lines = []
    for c, rows in zip(range(FIRST, LAST + 1), glyphs):
        lines.append("    {" + ", ".join(f"0x{r:02X}" for r in rows) + "}, // " + name(c))
    return lines


def with_table(text, glyphs):
    lines = text.split("\n")
    try:
        begin, end = lines.index(BEGIN), lines.index(END)
    except ValueError:
        raise FontError(f"{OUTPUT.relative_to(ROOT)} lacks the table's marker comments") from None
    return "\n".join(lines[:begin + 1] + table_lines(glyphs) + lines[end:])


def show(glyphs):
    for c, rows in zip(range(FIRST, LAST + 1), glyphs):
        print(name(c))
        for r in rows:
            print(format(r, "08b").replace("0", ".").replace("1", "#"))


def main(argv):
    if not FONT.exists():
        print(f"make_font8x8.py: {FONT} is not installed (Debian package {PACKAGE})", file=sys.stderr)
        return SKIPPED if argv[1:] == ["--check"] else 1
    try:
        glyphs = ascii_glyphs(FONT)
        text = OUTPUT.read_text()
        wanted = with_table(text, glyphs)
    except FontError as e:
        print(f"make_font8x8.py: {e}", file=sys.stderr)
        return 1
    if len(argv) == 1:
        OUTPUT.write_text(wanted)
        return 0
    if argv[1:] == ["--check"]:
        if text != wanted:
            print(f"make_font8x8.py: the table in {OUTPUT.relative_to(ROOT)} is not what {FONT} gives; "
                  "run tools/font/make_font8x8.py to rewrite it", file=sys.stderr)
            return 1
        return 0
    if argv[1:] == ["--show"]:
        show(glyphs)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
