# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in a terminal of any size the pseudo-terminal (or the terminal's answers) can claim:
sixel at 10000 x 10000 cells, one cell of 65535 x 65535 pixels, 65535 x 65535 cells in 256 colours,
cells 26843546 pixels wide. zize draws a frame, stays under 100 MB of resident memory all the while,
and leaves as usual on ESC with the terminal's settings given back."""
import re
import sys
import time
import unittest

import terminal_support as ts
from usage import memory_kb
from zize_proc import TITLE, PtyRun, on_terminal

QUESTIONS_END = b"\x1b[c"
LIMIT_KB = 100 * 1024
# A sanitizer's shadow memory, and the freed memory AddressSanitizer holds back, come on top.
SANITIZED_LIMIT_KB = 400 * 1024
SIXEL_END = b"\x1b\\"
UPPER_HALF = "\u2580".encode()
SIXEL_RASTER = re.compile(rb'\x1bP9;0q"1;1;(\d+);(\d+)')

# (what, ZIZE_SCREEN, (rows, columns, width, height) of the pty, the answers sent to the questions,
# what the end of a frame looks like)
CASES = [
    ("sixel at 10000 x 10000 cells", "terminal:sixel", (10000, 10000, 0, 0), b"", SIXEL_END),
    ("one cell of 65535 x 65535 pixels", "terminal:sixel", (1, 1, 65535, 65535), b"", SIXEL_END),
    ("kitty, one cell of 65535 x 65535 pixels", "terminal:kitty", (1, 1, 65535, 65535), b"", b"m=0;"),
    ("65535 x 65535 cells in 256 colours", "terminal:256", (65535, 65535, 0, 0), b"", UPPER_HALF),
    ("cells 26843546 pixels wide, as answered", "terminal:sixel", (30, 100, 0, 0),
     b"\x1b[6;16;26843546t\x1b[?62;4c", SIXEL_END),
]


def sanitized(pid):
    """Whether the process runs under AddressSanitizer or ThreadSanitizer."""
    with open(f"/proc/{pid}/maps") as f:
        maps = f.read()
    return "libasan" in maps or "libtsan" in maps


class TerminalOfAnySize(unittest.TestCase):
    def test_memory_stays_bounded_and_the_program_leaves_as_usual(self):
        for what, screen, size, answers, frame_end in CASES:
            with self.subTest(what), PtyRun(env=ts.terminal_env(screen, TERM="xterm"), controlling=True,
                                            size=size) as run:
                self.assertTrue(run.read_until(on_terminal(TITLE)), run.output[-200:])
                run.send(b"xy")
                # 256 colours chosen need no answer, and nothing is asked.
                if screen != "terminal:256":
                    self.assertTrue(run.read_until(QUESTIONS_END), run.output[-200:])
                if answers:
                    run.send(answers)
                limit = SANITIZED_LIMIT_KB if sanitized(run.proc.pid) else LIMIT_KB
                shown = len(run.output)
                highest = 0
                drawn = False
                end = time.monotonic() + 8
                # Memory is read while the frame is drawn and written; a run past the limit is
                # ended there, before it can take the machine's memory.
                while time.monotonic() < end and run.proc.poll() is None:
                    highest = max(highest, memory_kb(run.proc.pid)[1])
                    if highest > limit:
                        break
                    run.read_for(0.02)
                    if not drawn and frame_end in run.output[shown:]:
                        drawn = True
                        end = min(end, time.monotonic() + 1.0)  # and a moment more
                print(f"\n{what}: highest resident memory {highest // 1024} MB, "
                      f"{len(run.output) - shown} bytes written", file=sys.stderr)
                self.assertLess(highest, limit, f"{what}: {highest // 1024} MB")
                self.assertTrue(drawn, f"{what}: no frame in {run.output[shown:shown + 200]!r}")
                raster = SIXEL_RASTER.search(run.output, shown)
                if raster:
                    self.assertGreater(min(int(raster[1]), int(raster[2])), 0, f"{what}: an empty image")
                run.send(b"\x1b")
                self.assertEqual(run.wait(20), 0, run.output[-200:])
                self.assertTrue(run.settings_restored())


if __name__ == "__main__":
    unittest.main()
