#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Packs PNG icons into one Windows .ico file, each image kept as the PNG it is.

    make_ico.py OUT.ico ICON.png...
"""

import struct
import sys
from pathlib import Path


def size_of(png):
    width, height = struct.unpack(">II", png[16:24])
    return width, height


def ico(pngs):
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries, data = b"", b""
    for png in pngs:
        width, height = size_of(png)
        # A side of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png),
                               offset + len(data))
        data += png
    return header + entries + data


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    Path(argv[1]).write_bytes(ico([Path(p).read_bytes() for p in argv[2:]]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
