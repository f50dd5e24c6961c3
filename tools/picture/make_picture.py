#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Makes docs/zize.png, the README's picture: the program's own page after two zooms and F1, drawn
on the in-memory pages by the replay tool and written by the program's PNG writer as Shift+Print
Screen saves it. With --check, fails when the committed file is not what the tool makes now."""
import argparse
import subprocess
import sys
from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent.parent / "docs" / "zize.png"
KEYS = b"++\x00;"  # zoom in twice, then F1 (0, 59): the help box over the islands


def pixels(png):
    """What a PNG file shows, as its size and RGB bytes read by ImageMagick: another zlib or libpng
    packs the same picture in other bytes."""
    size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=png, capture_output=True, check=True)
    rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, capture_output=True, check=True)
    return size.stdout, rgb.stdout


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
