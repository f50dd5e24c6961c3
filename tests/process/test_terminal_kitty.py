# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in kitty under Xvfb (software GL): the terminal's answer to the graphics query chooses
kitty's protocol, the window shows every page pixel at its centre in the exact 16 colours, the PNG in
the bytes zize wrote is the same picture, and when zize ends the terminal is given back with its
settings and no image left."""
import base64
import os
import re
import unittest

import graphics_terminal_support as gts
import xsession

KITTY = ["kitty", "--config", "NONE", "-o", "background=" + gts.BACKGROUND_HEX, "-o", "window_padding_width=0",
         "-o", "initial_window_width=760", "-o", "initial_window_height=620", "-o", "remember_window_size=no",
         "--class", "zizekitty"]
PIECE = re.compile(rb"\x1b_G([^;]*);([A-Za-z0-9+/=]*)\x1b\\")


def last_image(log):
    """The PNG file of the last image transmitted (pieces with m=1 followed by one with m=0)."""
    image, data = None, b""
    for keys, payload in PIECE.findall(log):
        if b"a=T" in keys:
            data = b""
        data += payload
        if b"m=0" in keys:
            image = base64.b64decode(data)
    return image


@unittest.skipIf(xsession.missing_tools("Xvfb", "kitty", "xdotool", "xwd", "convert", "script"),
                 "Xvfb, kitty, xdotool, xwd, ImageMagick or script is not installed")
class KittyGraphics(xsession.XvfbTestCase):
    def test_kitty_gets_its_protocol_showing_every_page_pixel(self):
        term = gts.GraphicalTerminal(self.x, KITTY, env=dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1"))
        self.addCleanup(term.close)
        self.assertIsNotNone(term.find("zizekitty"), "no title screen in kitty")
        term.keys("x", "y")
        self.assertEqual(gts.wait_for_picture(term, xsession.replay([]), 0), [], "home view")
        term.keys("plus", "F1")
        want = xsession.replay([43, 0, 59])
        self.assertEqual(gts.wait_for_picture(term, want, 0), [], "zoomed, with the help box")

        png = last_image(term.read("log", "rb"))
        self.assertIsNotNone(png, "no kitty image was written")
        grid = [[gts.nearest_index(rgb, 0) for rgb in row] for row in gts.rgb_rows_of_png(png)]
        self.assertEqual(gts.picture_faults(grid, want), [], "the PNG written")

        gts.assert_left_cleanly(self, self.x, term)


if __name__ == "__main__":
    unittest.main()
