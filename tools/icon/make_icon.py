#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draws the application icon from the built-in picture: docs/icons/zize-SIZE.png, 16 to 256 pixels.

    make_icon.py          write the PNG files
    make_icon.py --check  fail if the committed files do not hold what the picture gives

The picture is drawn by tools/map/make_map1.py, as the program draws it at the home view, and set
upright on a black screen with the 4:3 shape its pixels have in the window. Each icon pixel takes
the colour that most of the picture's lit pixels under it have, so the coastlines stay whole at
every size, and lines are widened a little on the larger icons.
"""

import struct
import sys
import zlib
from collections import Counter
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(ROOT / "tools" / "map"))
import make_map1  # noqa: E402

OUTPUT = ROOT / "docs" / "icons"
SIZES = (16, 24, 32, 48, 64, 128, 256)
MAG = 4                      # the picture drawn at this magnification, then reduced
PIXEL_SHAPE = 480 / 350      # a page pixel is this much taller than wide in the window
FILL = 0.86                  # the picture's height as a part of the icon's
SCREEN = (0, 0, 0, 255)


def picture():
    words, _ = make_map1.build(make_map1.read_source(make_map1.SOURCE))
    width, height, rgb = make_map1.render(words, MAG, margin=0)
    return width, height, rgb


def icon(size, width, height, rgb):
    """RGBA bytes of a size x size icon: the picture centred on a black rounded square."""
    scale_y = FILL * size / height
    scale_x = scale_y / PIXEL_SHAPE
    out_w, out_h = round(width * scale_x), round(height * scale_y)
    left, top = (size - out_w) // 2, (size - out_h) // 2
    pen = max(1, size // 100)
    lit = {}
    for ty in range(out_h):
        y0, y1 = int(ty / scale_y), max(int(ty / scale_y) + 1, int((ty + 1) / scale_y))
        for tx in range(out_w):
            x0, x1 = int(tx / scale_x), max(int(tx / scale_x) + 1, int((tx + 1) / scale_x))
            colours = Counter()
            for sy in range(y0, min(y1, height)):
                row = sy * width
                for sx in range(x0, min(x1, width)):
                    at = (row + sx) * 3
                    colour = bytes(rgb[at:at + 3])
                    if colour != b"\0\0\0":
                        colours[colour] += 1
            if colours:
                lit[(left + tx, top + ty)] = max(colours.items(), key=lambda kv: (kv[1], kv[0]))[0]
    pixels = bytearray()
    radius = size // 8
    for y in range(size):
        for x in range(size):
            cx = min(max(x, radius), size - 1 - radius)
            cy = min(max(y, radius), size - 1 - radius)
            inside = (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
            colour = SCREEN if inside else (0, 0, 0, 0)
            for dy in range(pen):
                for dx in range(pen):
                    found = lit.get((x - dx, y - dy))
                    if found is not None and inside:
                        colour = (*found, 255)
                        break
                else:
                    continue
                break
            pixels += bytes(colour)
    return pixels


def png_bytes(size, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    stride = size * 4
    rows = b"".join(b"\0" + bytes(rgba[r * stride:(r + 1) * stride]) for r in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def png_pixels(data):
    """The size and RGBA bytes of a PNG as png_bytes writes it (8-bit RGBA, no row filters)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, header, idat = 8, None, b""
    while at < len(data):
        (length,), kind = struct.unpack(">I", data[at:at + 4]), data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if header is None or header[2:] != (8, 6, 0, 0, 0) or header[0] != header[1]:
        return None
    raw, stride = zlib.decompress(idat), header[0] * 4 + 1
    if any(raw[r * stride] != 0 for r in range(header[0])):
        return None
    return header[0], b"".join(raw[r * stride + 1:(r + 1) * stride] for r in range(header[0]))


def path_of(size):
    return OUTPUT / f"zize-{size}.png"


def main(argv):
    if argv[1:] not in ([], ["--check"]):
        print(__doc__, file=sys.stderr)
        return 2
    drawn = picture()
    stale = []
    for size in SIZES:
        rgba = icon(size, *drawn)
        if argv[1:] == ["--check"]:
            path = path_of(size)
            if not path.exists() or png_pixels(path.read_bytes()) != (size, bytes(rgba)):
                stale.append(str(path.relative_to(ROOT)))
        else:
            OUTPUT.mkdir(parents=True, exist_ok=True)
            path_of(size).write_bytes(png_bytes(size, rgba))
    if stale:
        print(f"make_icon.py: {', '.join(stale)} not what the picture gives; run tools/icon/make_icon.py",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
