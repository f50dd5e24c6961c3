#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Fails, naming them, when files of the project's own source lack the licence line
"SPDX-License-Identifier: GPL-2.0-or-later" in their first three lines (after a #! line, an
XML declaration or a roff comment start, the licence line comes second)."""

import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LINE = "SPDX-License-Identifier: GPL-2.0-or-later"
SUFFIXES = {".cpp", ".h", ".c", ".py", ".sh", ".cmake", ".in", ".js", ".mjs", ".html"}
NAMES = {"CMakeLists.txt", "run"}
# A Debian changelog has no comment syntax; the Windows zip's README is a plain text for its reader.
NOT_SOURCE = {"docs/changelog.in", "src/platform/windows/README.txt.in"}


def sources():
    listed = subprocess.run(["git", "-C", str(ROOT), "ls-files"], capture_output=True, text=True, check=True)
    for name in listed.stdout.splitlines():
        path = Path(name)
        if (path.suffix in SUFFIXES or path.name in NAMES) and name not in NOT_SOURCE:
            yield path


def main():
    lacking = [str(p) for p in sources() if LINE not in "".join((ROOT / p).read_text().splitlines(True)[:3])]
    for name in lacking:
        print(f"no licence line: {name}", file=sys.stderr)
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main())
