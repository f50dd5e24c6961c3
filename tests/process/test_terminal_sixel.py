# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in xterm as a VT340 with 256 colour registers under Xvfb: the terminal's answers choose
sixel, the window shows every page pixel at its centre (sixel gives colours in whole percents, so
within 2 of each channel), libsixel's sixel2png decodes the bytes zize wrote to the same page, its
img2sixel makes no fewer bytes of that picture, and when zize ends the terminal is given back with
its settings and no image left. A window wider than the largest image xterm draws shows the picture
in its middle, within that. mlterm with a white background, which it shows where an image draws no
sixel, shows the page's black as black."""
import re
import subprocess
import unittest

import graphics_terminal_support as gts
import xsession
from zize_proc import wait_until

ROWS = 46


def xterm(columns, rows):
    return ["xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-bg", gts.BACKGROUND_HEX,
            "-fg", "white", "-bw", "0", "-geometry", f"{columns}x{rows}", "-e"]


XTERM = xterm(120, ROWS)
SIXEL = re.compile(rb"\x1bP9;0q.*?\x1b\\", re.S)
RASTER = re.compile(rb'\x1bP9;0q"1;1;(\d+);(\d+)')
# xterm's maxGraphicSize by default: it draws no larger sixel image, and says so when asked.
LARGEST = 1000


@unittest.skipIf(xsession.missing_tools("Xvfb", "xterm", "xdotool", "xwd", "sixel2png", "img2sixel", "convert",
                                        "script"),
                 "Xvfb, xterm, xdotool, xwd, libsixel's tools, ImageMagick or script is not installed")
class SixelInXterm(xsession.XvfbTestCase):
    def test_xterm_as_a_vt340_gets_sixel_showing_every_page_pixel(self):
        term = gts.GraphicalTerminal(self.x, XTERM)
        self.addCleanup(term.close)
        self.assertIsNotNone(term.find("xterm"), "no title screen in xterm")
        term.keys("x", "y")
        self.assertEqual(gts.wait_for_picture(term, xsession.replay([]), 2), [], "home view")
        term.keys("plus", "F1")
        want = xsession.replay([43, 0, 59])
        self.assertEqual(gts.wait_for_picture(term, want, 2), [], "zoomed, with the help box")

        # The last image written, decoded by libsixel (script may log it a moment after xterm shows it).
        # The image leaves out the last row, which is painted black: with it the picture is centred on
        # the whole terminal, and the window shows no strip of its own background there.
        decoded = {"faults": ["no sixel image was written"], "grid": []}

        def last_image_shows_it():
            images = SIXEL.findall(term.read("log", "rb"))
            if not images:
                return False
            png = subprocess.run(["sixel2png"], input=images[-1], capture_output=True, check=True).stdout
            grid = [[gts.nearest_index(rgb, 2) for rgb in row] for row in gts.rgb_rows_of_png(png)]
            grid += [[0] * len(grid[0]) for _ in range(len(grid) // (ROWS - 1))]
            decoded.update(faults=gts.picture_faults(grid, want), grid=grid, image=images[-1], png=png)
            return not decoded["faults"]

        wait_until(last_image_shows_it, 10, step=0.3)
        self.assertEqual(decoded["faults"], [], "as sixel2png decodes it")
        grid = decoded["grid"]
        theirs = subprocess.run(["img2sixel"], input=decoded["png"], capture_output=True, check=True).stdout
        self.assertLessEqual(len(decoded["image"]), len(theirs), "more bytes than libsixel's for the same picture")
        box, _ = gts.surface_of(self.x.capture(term.window).rgb_rows(), 2)
        self.assertEqual(box[3], len(grid), "the picture's surface is not the whole terminal's height")

        gts.assert_left_cleanly(self, self.x, term)

    def test_a_window_wider_than_the_largest_image_shows_it_in_the_middle(self):
        # 200 x 50 cells of 6 x 13 pixels: 1200 x 650, wider than xterm draws an image.
        term = gts.GraphicalTerminal(self.x, xterm(200, 50))
        self.addCleanup(term.close)
        self.assertIsNotNone(term.find("xterm"), "no title screen in xterm")
        term.keys("x", "y", "plus")
        want = xsession.replay([43])
        # The picture fills the image's height; the black row below it is the terminal's last.
        seen = {"faults": ["no sixel image was written"]}

        def shown():
            sizes = RASTER.findall(term.read("log", "rb"))
            rows = self.x.capture(term.window).rgb_rows()
            box, grid = gts.surface_of(rows, 2)
            if not sizes or not grid:
                return False
            width, height = map(int, sizes[-1])
            seen.update(faults=gts.picture_faults(grid[:height], want), image=(width, height), box=box,
                        margins=(box[0], len(rows[0]) - box[0] - box[2]))
            return not seen["faults"]

        wait_until(shown, 20, step=0.3)
        self.assertEqual(seen["faults"], [])
        width, height = seen["image"]
        self.assertLessEqual(max(width, height), LARGEST)
        self.assertEqual(seen["box"][2:], (width, height + 13), "the image and the black row below it")
        left, right = seen["margins"]
        self.assertLessEqual(abs(left - right), 6, f"not in the middle: {left} px left, {right} px right")
        gts.assert_left_cleanly(self, self.x, term)


WHITE = (0xFF, 0xFF, 0xFF)


@unittest.skipIf(xsession.missing_tools("Xvfb", "mlterm", "xdotool", "xwd", "script"),
                 "Xvfb, mlterm, xdotool, xwd or script is not installed")
class SixelInMlterm(xsession.XvfbTestCase):
    def test_the_pages_black_is_black_on_a_white_terminal(self):
        # mlterm shows its own background wherever an image draws no sixel: white here, as white as
        # the page's white islands.
        term = gts.GraphicalTerminal(self.x, ["mlterm", "--sb=false", "-b", "white", "-f", gts.BACKGROUND_HEX,
                                              "-g", "100x30", "-e"])
        self.addCleanup(term.close)
        self.assertIsNotNone(term.find("mlterm"), "no title screen in mlterm")
        term.keys("x", "y", "plus")
        want = xsession.replay([43])
        seen = {"faults": ["no sixel image was written"]}

        def shown():
            sizes = RASTER.findall(term.read("log", "rb"))
            rows = self.x.capture(term.window).rgb_rows()
            # What is not the terminal's white: the image (and the black row below it).
            lit = [(x, y) for y, row in enumerate(rows) for x, rgb in enumerate(row) if rgb != WHITE]
            if not sizes or not lit:
                return False
            width, height = map(int, sizes[-1])
            x0, y0 = min(x for x, _ in lit), min(y for _, y in lit)
            grid = [[gts.nearest_index(rgb, 2) for rgb in row[x0:x0 + width]] for row in rows[y0:y0 + height]]
            seen.update(faults=gts.picture_faults(grid, want))
            return not seen["faults"]

        wait_until(shown, 20, step=0.3)
        self.assertEqual(seen["faults"], [])
        term.keys("Escape")
        self.assertEqual(term.status(), 0)


if __name__ == "__main__":
    unittest.main()
