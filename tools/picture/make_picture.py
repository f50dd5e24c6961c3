#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Makes docs/zize.png, the README's picture: the program's own page after two zooms and F1, drawn
on the in-memory pages by the replay tool and written by the program's PNG writer as Shift+Print
Screen saves it. With --check, fails when the committed file is not what the tool makes now."""
import argparse
import struct
import subprocess
import sys
import zlib
from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent.parent / "docs" / "zize.png"
KEYS = b"++\x00;"  # zoom in twice, then F1 (0, 59): the help box over the islands


def pixels(png):
    """The size, palette and rows of an indexed PNG file, as bytes of filtered-away scanlines: what it
    shows, whatever its compression (another zlib or libpng packs the same picture otherwise)."""
    at, chunks = 8, {}
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        chunks.setdefault(kind, []).append(png[at + 8:at + 8 + length])
        at += 12 + length
    width, height, depth = struct.unpack(">IIB", chunks[b"IHDR"][0][:9])
    data = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride = (width * depth + 7) // 8
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = data[y * (stride + 1)], bytearray(data[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 1] if x > 0 else 0
            up, corner = previous[x], previous[x - 1] if x > 0 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[x] = (line[x] + near[2]) & 255
        rows.append(bytes(line))
        previous = line
    return (width, height, depth), chunks[b"PLTE"][0], rows


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("replay", help="the replay tool (build/release/tests/zize_replay)")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    made = subprocess.run([args.replay, "--png"], input=KEYS, capture_output=True, check=True).stdout
    if args.check:
        if not OUTPUT.exists() or pixels(OUTPUT.read_bytes()) != pixels(made):
            print(f"{OUTPUT} is not what {Path(__file__).name} makes: run it again", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_bytes(made)
    return 0


if __name__ == "__main__":
    sys.exit(main())
