# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in xterm as a VT340 with 256 colour registers under Xvfb: the terminal's answers choose
sixel, the window shows every page pixel at its centre (sixel gives colours in whole percents, so
within 2 of each channel), libsixel's sixel2png decodes the bytes zize wrote to the same page, and when
zize ends the terminal is given back with its settings and no image left."""
import re
import subprocess
import unittest

import graphics_terminal_support as gts
import xsession

ROWS = 46
XTERM = ["xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-bg", gts.BACKGROUND_HEX,
         "-fg", "white", "-bw", "0", "-geometry", f"120x{ROWS}", "-e"]
SIXEL = re.compile(rb"\x1bP9;1q.*?\x1b\\", re.S)


@unittest.skipIf(xsession.missing_tools("Xvfb", "xterm", "xdotool", "xwd", "sixel2png", "convert", "script"),
                 "Xvfb, xterm, xdotool, xwd, sixel2png, ImageMagick or script is not installed")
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

        # The last image written, decoded by libsixel.
        images = SIXEL.findall(term.read("log", "rb"))
        self.assertTrue(images, "no sixel image was written")
        png = subprocess.run(["sixel2png"], input=images[-1], capture_output=True, check=True).stdout
        rows = gts.rgb_rows_of_png(png)
        grid = [[gts.nearest_index(rgb, 2) for rgb in row] for row in rows]
        # The image leaves out the last row, which is painted black: with it the picture is centred on
        # the whole terminal, and the window shows no strip of its own background there.
        cell_height = len(grid) // (ROWS - 1)
        grid += [[0] * len(grid[0]) for _ in range(cell_height)]
        self.assertEqual(gts.picture_faults(grid, want), [], "as sixel2png decodes it")
        box, _ = gts.surface_of(self.x.capture(term.window).rgb_rows(), 2)
        self.assertEqual(box[3], len(grid), "the picture's surface is not the whole terminal's height")

        gts.assert_left_cleanly(self, self.x, term)


if __name__ == "__main__":
    unittest.main()
