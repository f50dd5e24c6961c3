# SPDX-License-Identifier: GPL-2.0-or-later
"""Support for the tests of zize's picture in a graphical terminal (xterm, kitty) under a private Xvfb:
the terminal runs zize under `script`, which keeps every byte zize writes, the test types into the
terminal with xdotool and reads the picture back from xwd."""
import os
import shutil
import subprocess
import tempfile
import time

import terminal_support as ts
import xsession
from zize_proc import BIN, wait_until

# The terminal's own background: every pixel of this colour is none of zize's.
BACKGROUND = (0x12, 0x34, 0x56)
BACKGROUND_HEX = "#123456"


class GraphicalTerminal:
    """A terminal started by `command` (its argument list, ending where the program to run is put) on the
    X server `x`, running zize with ZIZE_SCREEN=`screen` under `script`, after `before` (shell commands).
    When zize ends, its status and the terminal's settings before and after are written to files, and
    `after` (shell commands, {dir} the terminal's own directory for files) runs."""

    def __init__(self, x, command, screen="terminal", env=None, before="", after=""):
        self.x = x
        self.dir = tempfile.mkdtemp(prefix="zize-gt-")
        self.script = self.path("run.sh")
        with open(self.script, "w") as f:
            f.write("#!/bin/sh\n"
                    f"{before}\n"
                    f"stty -g > {self.path('before')}\n"
                    f"ZIZE_SCREEN={screen} script -qfc '{BIN}' {self.path('log')}\n"
                    f"echo $? > {self.path('status')}\n"
                    f"stty -g > {self.path('after')}\n"
                    f"{after.format(dir=self.dir)}\n"
                    "exec sleep 600\n")
        os.chmod(self.script, 0o755)
        full_env = x.env(env)
        full_env.pop("COLORTERM", None)
        self.proc = subprocess.Popen([*command, self.script], env=full_env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        self.window = None

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name, mode="r"):
        try:
            with open(self.path(name), mode) as f:
                return f.read()
        except FileNotFoundError:
            return b"" if "b" in mode else ""

    def find(self, window_class):
        """The terminal's window (by its class), once zize's title screen is in the log."""
        self.window = self.x.find_window(window_class, 20, field="class")
        ok = wait_until(lambda: b"Press any key" in self.read("log", "rb"), 20)
        return self.window if ok else None

    def keys(self, *keys):
        self.x.type_keys(self.window, *keys, delay_ms=30)

    def status(self, seconds=15):
        done = wait_until(lambda: self.read("status").strip(), seconds)
        return None if done is None else int(done)

    def close(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def nearest_index(rgb, tolerance):
    """The EGA colour within `tolerance` of `rgb` on every channel (sixel gives whole percents), or 255."""
    for n, c in enumerate(xsession.EGA_PALETTE):
        if all(abs(a - b) <= tolerance for a, b in zip(c, rgb)):
            return n
    return 255


def surface_of(rows, tolerance):
    """The part of a capture in the 16 colours (the terminal's background and border are none of them),
    as (x, y, w, h), and it as rows of EGA indices."""
    memo = {}

    def index(rgb):
        if rgb not in memo:
            memo[rgb] = nearest_index(rgb, tolerance)
        return memo[rgb]

    grid = [[index(rgb) for rgb in row] for row in rows]
    xs, ys = [], []
    for y, row in enumerate(grid):
        lit = [x for x, v in enumerate(row) if v != 255]
        if lit:
            xs += (lit[0], lit[-1])
            ys.append(y)
    if not xs:
        return None, []
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    return (x0, y0, x1 - x0 + 1, y1 - y0 + 1), [row[x0:x1 + 1] for row in grid[y0:y1 + 1]]


def picture_faults(grid, want):
    """What is wrong with a surface shown at the terminal's pixel size, the page `want` read at each page
    pixel's centre within its 4:3 picture, and black around it."""
    height, width = len(grid), len(grid[0]) if grid else 0
    if width < xsession.PAGE_WIDTH or height < xsession.PAGE_HEIGHT:
        return [f"the surface is {width} x {height}, smaller than the page"]
    box = xsession.letterbox(width, height)
    got = ts.page_at_centres(grid, box)
    faults = [] if got == want else [xsession.describe_difference(got, want)]
    outside = ts.outside_faults(grid, box)
    if outside:
        faults.append(f"{outside} pixels around the picture are not black")
    return faults


def wait_for_picture(term, want, tolerance, seconds=20):
    """Captures the terminal's window until it shows the page `want`; returns the last faults."""
    faults = ["nothing captured"]

    def shown():
        nonlocal faults
        _, grid = surface_of(term.x.capture(term.window).rgb_rows(), tolerance)
        faults = picture_faults(grid, want) if grid else ["nothing but the background shown"]
        return not faults

    wait_until(shown, seconds, step=0.3)
    status = term.read("status").strip()
    if faults and status:
        # The terminal shows the text screen again once the program has left its picture.
        faults.append(f"zize had ended with status {status}; the last it wrote: {term.read('log', 'rb')[-600:]!r}")
    return faults


def rgb_rows_of_png(data):
    """The pixels of a PNG file as rows of (r, g, b), read by ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=data, capture_output=True,
                          check=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=data, capture_output=True,
                         check=True).stdout
    return [[tuple(raw[3 * (y * width + x):3 * (y * width + x) + 3]) for x in range(width)] for y in range(height)]


def assert_left_cleanly(test, x, term):
    """ESC ends zize with status 0, the terminal's settings as they were and no pixel of the picture
    left on its normal screen."""
    term.keys("Escape")
    test.assertEqual(term.status(), 0)
    # Written by the terminal's shell just after the status.
    wait_until(lambda: term.read("after"), 15)
    test.assertEqual(term.read("after"), term.read("before"), "the terminal's settings")
    settle()
    rows = x.capture(term.window).rgb_rows()
    black = sum(1 for row in rows for rgb in row if rgb == (0, 0, 0))
    test.assertEqual(black, 0, "pixels of the picture left on the normal screen")


def settle(seconds=0.5):
    time.sleep(seconds)
