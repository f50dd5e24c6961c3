# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in xterm as a VT340 with 256 colour registers under Xvfb: the terminal's answers choose
sixel, the window shows every page pixel at its centre (sixel gives colours in whole percents, so
within 2 of each channel), libsixel's sixel2png decodes the bytes zize wrote to the same page, its
img2sixel makes no fewer bytes of that picture, and when zize ends the terminal is given back with
its settings and no image left."""
import re
import subprocess
import unittest

import graphics_terminal_support as gts
import xsession
from zize_proc import wait_until

ROWS = 46
XTERM = ["xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-bg", gts.BACKGROUND_HEX,
         "-fg", "white", "-bw", "0", "-geometry", f"120x{ROWS}", "-e"]
SIXEL = re.compile(rb"\x1bP9;0q.*?\x1b\\", re.S)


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


if __name__ == "__main__":
    unittest.main()
