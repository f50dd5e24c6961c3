# SPDX-License-Identifier: GPL-2.0-or-later
"""The window on a Wayland display: zize as a native client of weston (its X11 backend, in a private
Xvfb), with SDL_VIDEODRIVER=wayland, no DISPLAY and no renderer named; keys typed into weston's
window, pixels read from it. The home view, a zoom, the help box, and the picture filling weston's
whole output after Alt+Enter, each page pixel at its centre as zize_replay draws it, black around."""
import unittest

import xsession
from weston import Weston
from xsession import PAGE_HEIGHT, PAGE_WIDTH, WINDOW_TOOLS, describe_difference, replay
from zize_proc import F1, TITLE, PtyRun, wait_until

MISSING = xsession.missing_tools(*WINDOW_TOOLS, "weston")
OUTPUT = (1600, 1200)
POINTER = 32  # the size of weston's pointer, in output pixels


def window_box(capture):
    """Where zize's window lies in weston's output: the rows and columns mostly black, as the window is
    and the desktop around it is not; None while there is no such window."""
    black = [[v == 0 for v in capture.row(y)] for y in range(capture.height)]
    rows = [y for y in range(capture.height) if sum(black[y]) >= PAGE_WIDTH // 2]
    columns = [x for x in range(capture.width) if sum(black[y][x] for y in rows) >= PAGE_HEIGHT // 2]
    if not rows or not columns:
        return None
    return columns[0], rows[0], columns[-1] + 1 - columns[0], rows[-1] + 1 - rows[0]


def beside_pointer(got, want, size):
    """What differs between the pages `got` and `want` read from a picture of `size`, leaving out
    weston's pointer: weston draws it into what it shows, wherever its pointer happens to be, so
    differences that all lie within a pointer's size of each other are taken as the pointer."""
    difference = describe_difference(got, want)
    columns, rows = xsession.centres(xsession.letterbox(*size))
    differ = [(columns[n % PAGE_WIDTH], rows[n // PAGE_WIDTH]) for n in range(len(want)) if got[n] != want[n]]
    if differ and (max(x for x, _ in differ) - min(x for x, _ in differ) < POINTER and
                   max(y for _, y in differ) - min(y for _, y in differ) < POINTER):
        return "same"
    return difference


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class WaylandWindow(unittest.TestCase):
    def setUp(self):
        self.x = xsession.Xvfb(OUTPUT[0] + 100, OUTPUT[1] + 100).start()
        self.addCleanup(self.x.stop)
        weston = Weston(self.x, *OUTPUT).start()
        self.addCleanup(weston.stop)
        self.output = weston.window
        self.env = weston.client_env()

    def start(self):
        self.run_ = PtyRun(env=self.env)
        self.addCleanup(self.run_.close)

    def shows(self, codes, whole_output, what):
        """Waits until zize's window (or weston's whole output) shows the page for `codes` on black."""
        want, last = replay(codes), {"difference": "no window"}

        def shown():
            capture = self.x.capture(self.output)
            box = (0, 0, capture.width, capture.height) if whole_output else window_box(capture)
            if box is None:
                return False
            window = capture.crop(box)
            last["difference"] = beside_pointer(window.page(), want, window.size)
            outside = window.lit_outside()[0]
            if outside:
                last["difference"] += f"; {outside} pixels outside the letterbox are not black"
            last["size"] = window.size
            return last["difference"] == "same"

        wait_until(shown, xsession.WAIT, step=0.05)
        self.assertEqual(last["difference"], "same", f"{what} (window {last.get('size')})")
        return last["size"]

    def test_home_zoom_help_box_and_whole_output(self):
        self.start()
        self.assertTrue(self.run_.read_until(TITLE.split(b"\n")[-1]), f"no title screen: {self.run_.output!r}")
        self.run_.send(b"ab")
        size = self.shows([], False, "the first picture")
        self.assertEqual(size, (1280, 960), "two times 640 x 480 fits on the output")
        self.x.type_keys(self.output, "KP_Add")
        self.shows([43], False, "zoomed in once")
        self.x.type_keys(self.output, "F1")
        self.shows([43] + F1, False, "the help box")
        self.x.type_keys(self.output, "alt+Return")
        self.assertEqual(self.shows([43] + F1, True, "resized to weston's whole output"), OUTPUT)
        self.x.type_keys(self.output, "Escape")
        self.assertEqual(self.run_.wait(xsession.WAIT), 0, self.run_.output)

    def test_with_both_displays_named_the_window_opens_on_x(self):
        env = {k: v for k, v in self.env.items() if k != "SDL_VIDEODRIVER"}
        both = PtyRun(env={**env, "DISPLAY": self.x.display})
        self.addCleanup(both.close)
        window = both.open_window(self.x)
        xsession.assert_shows(self, self.x, window, [], what="the first picture, on X")


if __name__ == "__main__":
    unittest.main()
