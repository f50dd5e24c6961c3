# SPDX-License-Identifier: GPL-2.0-or-later
"""The window's picture at any size: read at each page pixel's centre it is the visual page exactly,
every page row is drawn as tall as any other (give or take one window row), the rest of the window
is black; Alt+Enter (either Enter) switches to the whole screen and back and reaches the program as
no key code; the first size, the title and the icon."""
import subprocess
import unittest

import xsession
from xsession import PAGE_HEIGHT, PAGE_WIDTH, WINDOW_TOOLS, assert_shows
from zize_proc import F1, PtyRun

MISSING = xsession.missing_tools(*WINDOW_TOOLS, "xprop", "evilwm")
SCREEN = (2000, 1600)
BLACK = (0, 0, 0)


def row_heights(capture, page):
    """How many window rows show each page row that differs from both its neighbours, exactly as
    the page has it at the page's column centres; rows between those neighbours' centres count."""
    x0, y0, w, h = xsession.letterbox(capture.width, capture.height)
    columns = [x0 + (2 * px + 1) * w // (2 * PAGE_WIDTH) for px in range(PAGE_WIDTH)]

    def centre(py):
        return y0 + (2 * py + 1) * h // (2 * PAGE_HEIGHT)

    def page_row(py):
        return page[py * PAGE_WIDTH:(py + 1) * PAGE_WIDTH]

    heights = {}
    for py in range(1, PAGE_HEIGHT - 1):
        want = page_row(py)
        if want in (page_row(py - 1), page_row(py + 1)):
            continue
        heights[py] = sum(1 for wy in range(centre(py - 1) + 1, centre(py + 1))
                          if capture.colours(wy, columns) == want)
    return heights


def blending(capture):
    """How many window pixels inside the picture show a mix of colours, and the first of them that
    lies a whole window pixel or more from every edge between page pixels (None when none does)."""
    x0, y0, w, h = xsession.letterbox(capture.width, capture.height)
    palette = set(xsession.PALETTE_INDEX)

    def near_edge(offset, length, count):
        at = (offset + 0.5) * count / length
        return abs(at - round(at)) * length / count < 1.0

    edge_x = [near_edge(i, w, PAGE_WIDTH) for i in range(w)]
    edge_y = [near_edge(j, h, PAGE_HEIGHT) for j in range(h)]
    mixed, far = 0, None
    for j in range(h):
        row = capture.row(y0 + j)
        for i in range(w):
            if row[x0 + i] not in palette:
                mixed += 1
                if far is None and not (edge_x[i] or edge_y[j]):
                    far = (x0 + i, y0 + j)
    return mixed, far


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class Scaling(unittest.TestCase):
    def setUp(self):
        self.x = xsession.Xvfb(*SCREEN).start()
        self.addCleanup(self.x.stop)
        manager = self.x.start_window_manager()
        self.addCleanup(manager.wait)
        self.addCleanup(manager.kill)
        self.run_ = PtyRun(env=self.x.env())
        self.addCleanup(self.run_.close)
        self.window = self.run_.open_window(self.x)

    def check_picture(self, codes, size, what):
        capture = assert_shows(self, self.x, self.window, codes, size, what)
        heights = row_heights(capture, xsession.replay(codes))
        self.assertGreater(len(heights), 50, f"{what}: too few distinct page rows to judge")
        self.assertLessEqual(max(heights.values()) - min(heights.values()), 1,
                             f"{what}: page rows drawn {min(heights.values())} to {max(heights.values())} rows tall")
        self.assertGreaterEqual(min(heights.values()), 1, what)
        self.assertIsNone(capture.lit_outside()[1], f"{what}: drawn outside the 4:3 picture")
        return capture

    def test_first_size_title_and_icon(self):
        self.assertEqual(self.x.window_geometry(self.window), (1280, 960), "two times 640 x 480 fits on 2000 x 1600")
        assert_shows(self, self.x, self.window, [], what="the first picture")
        out = subprocess.run(["xprop", "-id", self.window, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"],
                             env=self.x.env(), capture_output=True, text=True).stdout
        self.assertIn("=", out, "no icon")
        values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
        width, height, pixels = values[0], values[1], values[2:]
        self.assertEqual(len(pixels), width * height)
        colours = {((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in pixels}
        self.assertLessEqual(colours, set(xsession.EGA_PALETTE), "the icon is drawn in the 16 colours")
        self.assertGreater(len(colours - {BLACK}), 2, "the icon shows the coloured picture")

    def test_every_page_pixel_at_its_centre_at_many_sizes(self):
        self.x.type_keys(self.window, "F1")  # the help box: text rows and edges beside the picture
        self.x.move_to_corner(self.window)  # room to grow
        for size in [(1280, 960), (1281, 961), (1333, 1001), (1600, 977), (1290, 1500), (1919, 1439)]:
            with self.subTest(size=size):
                self.x.xdotool("windowsize", "--sync", self.window, str(size[0]), str(size[1]), check=False)
                capture = self.check_picture(F1, size, f"at {size[0]} x {size[1]}")
                # 350 rows never fill these heights in whole steps: the last step blends, at page pixels' edges only.
                mixed, far = blending(capture)
                self.assertGreater(mixed, 0, "the last, fractional step is smooth")
                self.assertIsNone(far, "blended well inside a page pixel: the picture is blurred")

    def test_alt_enter_toggles_the_whole_screen_and_gives_no_code(self):
        self.x.type_keys(self.window, "F1")  # a key code would take the help box off
        self.check_picture(F1, (1280, 960), "in the window")
        self.x.type_keys(self.window, "alt+Return")
        self.check_picture(F1, SCREEN, "on the whole screen")
        self.x.type_keys(self.window, "alt+KP_Enter")
        self.check_picture(F1, (1280, 960), "back in the window")
        self.x.type_keys(self.window, "alt+Return")
        self.check_picture(F1, SCREEN, "on the whole screen again")
        self.x.type_keys(self.window, "x")
        assert_shows(self, self.x, self.window, F1 + [ord("x")], SCREEN, "the next key reaches the program")


if __name__ == "__main__":
    unittest.main()
