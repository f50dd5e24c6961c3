# SPDX-License-Identifier: GPL-2.0-or-later
"""The 16 colours as (r, g, b), read from the program's own table (kEgaPalette in
src/platform/graphics/palette.h), so that the tools and the tests' support state them nowhere else."""
import re
from pathlib import Path

HEADER = Path(__file__).resolve().parents[2] / "src" / "platform" / "graphics" / "palette.h"


def palette(header=HEADER):
    """The colours of indices 0 to 15."""
    table = re.search(r"kEgaPalette\s*=\s*\{(.*?)\}", Path(header).read_text(), flags=re.S).group(1)
    values = [int(v, 16) & 0xFFFFFF for v in re.findall(r"0x([0-9A-Fa-f]{8})", table)]
    if len(values) != 16:
        raise ValueError(f"{header}: kEgaPalette has {len(values)} colours, not 16")
    return [(v >> 16, v >> 8 & 255, v & 255) for v in values]
