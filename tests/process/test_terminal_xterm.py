# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in plain xterm under Xvfb, as most users start it: TERM=xterm (whose terminfo entry has 8
colours), no COLORTERM, no sixel, and Alt sending an 8-bit character. zize proves the true colour by
reading a colour back and draws half-blocks in it, every page pixel at its centre in a terminal of 640 x
240 cells, brown as brown (not xterm's #cdcd00); Alt+X zooms out for the run, and xterm's own meta
setting is back afterwards."""
import os
import unittest

import graphics_terminal_support as gts
import terminal_support as ts
import xsession
from zize_proc import wait_until

COLUMNS, ROWS = 640, 240
# A font small enough for 640 x 240 cells of 2 x 4 pixels; Alt as xterm has it by default, said here.
XTERM = ["xterm", "-fa", "DejaVu Sans Mono", "-fs", "2", "-geometry", f"{COLUMNS}x{ROWS}", "-bg",
         gts.BACKGROUND_HEX, "-fg", "white", "-bw", "0", "-xrm", "XTerm*eightBitInput: true", "-xrm",
         "XTerm*metaSendsEscape: false", "-e"]
BROWN = (0xAA, 0x55, 0x00)
SET_PALETTE = b"\x1b]4;0;rgb:00/00/00;4;rgb:00/00/aa;"
XTERM_YELLOW = (0xCD, 0xCD, 0x00)


def frames(log):
    """What zize wrote from its first frame on (after its questions and the alternate screen)."""
    return log[log.find(b"\x1b[?1049h"):]


@unittest.skipIf(xsession.missing_tools("Xvfb", "xterm", "xdotool", "xwd", "script"),
                 "Xvfb, xterm, xdotool, xwd or script is not installed")
class PlainXterm(xsession.XvfbTestCase):
    def shows(self, term, codes):
        """Waits until the bytes written, played onto xterm's cells, show the page after `codes`."""
        want = xsession.replay(codes)
        box = xsession.letterbox(COLUMNS, 2 * ROWS)
        faults = ["nothing written"]

        def shown():
            nonlocal faults
            grid = ts.play_half_blocks(frames(term.read("log", "rb")), COLUMNS, ROWS)
            got = ts.page_at_centres(grid, box)
            faults = [] if got == want else [xsession.describe_difference(got, want)]
            return not faults

        wait_until(shown, 20, step=0.3)
        return faults

    def test_true_colour_half_blocks_every_page_pixel_and_alt_x_zooms_out(self):
        # After zize, the next two bytes Alt+X sends.
        term = gts.GraphicalTerminal(self.x, XTERM, after="stty raw -echo; head -c 2 > {dir}/alt")
        self.addCleanup(term.close)
        self.assertIsNotNone(term.find("xterm"), "no title screen in xterm")
        term.keys("x", "y")
        self.assertEqual(self.shows(term, []), [], "home view")
        written = frames(term.read("log", "rb"))
        self.assertIn(b"\x1b[38;2;", written, "not in true colour")
        colours = {rgb for row in self.x.capture(term.window).rgb_rows() for rgb in row}
        self.assertIn(BROWN, colours, "brown is not shown as brown")
        self.assertNotIn(XTERM_YELLOW, colours)

        term.keys("plus", "plus", "alt+x")
        self.assertEqual(self.shows(term, [43, 43, 0, 45]), [], "Alt+X did not zoom out")
        gts.assert_left_cleanly(self, self.x, term)
        term.keys("alt+x", "alt+x")
        sent = wait_until(lambda: len(term.read("alt", "rb")) == 2 and term.read("alt", "rb"), 10)
        self.assertTrue(sent, "Alt+X sent nothing after zize")
        self.assertFalse(sent.startswith(b"\x1b"), f"xterm's 8-bit meta not given back: Alt+X sent {sent!r}")

    def test_a_16_colour_run_gives_back_the_palette_the_users_theme_set(self):
        # A theme script sets entry 4 while xterm runs: resetting the palette would give xterm's own.
        answer = "{dir}/colour"
        term = gts.GraphicalTerminal(self.x, ["xterm", "-geometry", "80x24", "-bw", "0", "-e"], screen="terminal:16",
                                     before="printf '\\033]4;4;rgb:11/22/33\\033\\\\'",
                                     after="stty raw -echo; printf '\\033]4;4;?\\033\\\\'; "
                                           f"timeout --foreground 10 head -c 26 > {answer}")
        self.addCleanup(term.close)
        self.assertIsNotNone(term.find("xterm"), "no title screen in xterm")
        term.keys("x", "y")
        self.assertTrue(wait_until(lambda: SET_PALETTE in frames(term.read("log", "rb")), 20), "no palette set")
        term.keys("Escape")
        self.assertEqual(term.status(), 0)
        colour = wait_until(lambda: len(term.read("colour", "rb")) == 26 and term.read("colour", "rb"), 15)
        self.assertEqual(colour, b"\x1b]4;4;rgb:1111/2222/3333\x1b\\", "entry 4 after zize")

    def test_alt_x_with_xterms_own_meta_leaves_the_title_in_one_press(self):
        # Meta as xterm has it by default: Alt+X sends "ø", which is two codes (0, 45) as in the window.
        term = gts.GraphicalTerminal(self.x, XTERM)
        self.addCleanup(term.close)
        self.assertIsNotNone(term.find("xterm"), "no title screen in xterm")
        term.keys("alt+x")
        self.assertTrue(wait_until(lambda: b"\x1b[?1049h" in term.read("log", "rb"), 15),
                        "the title stayed after Alt+X")
        self.assertEqual(self.shows(term, []), [], "home view")
        gts.assert_left_cleanly(self, self.x, term)

    def test_a_terminal_not_in_utf8_gets_coloured_spaces_and_the_reason(self):
        # Under LC_ALL=C xterm takes bytes as Latin-1: a block character's UTF-8 would be other
        # characters and C1 controls. The picture is spaces in colours, nothing beyond ASCII.
        term = gts.GraphicalTerminal(self.x, ["xterm", "-geometry", "160x50", "-bw", "0", "-e"],
                                     env={**os.environ, "LC_ALL": "C"})
        self.addCleanup(term.close)
        self.assertIsNotNone(term.find("xterm"), "no title screen in xterm")
        term.keys("x", "y")

        def drawn():
            grid = ts.play_half_blocks(frames(term.read("log", "rb")), 160, 50)
            return sum(1 for row in grid for v in row if v not in (None, 0)) > 100

        self.assertTrue(wait_until(drawn, 20, step=0.3), "no picture drawn")
        colours = {rgb for row in self.x.capture(term.window).rgb_rows() for rgb in row}
        self.assertIn(BROWN, colours, "the picture is not on xterm's screen")
        term.keys("Escape")
        self.assertEqual(term.status(), 0)
        log = term.read("log", "rb")
        beyond = [b for b in frames(log) if b >= 0x80]
        self.assertEqual(beyond, [], "bytes beyond ASCII in the picture")
        self.assertIn(b"coloured spaces", log, "the reason line names no coloured spaces")
        self.assertIn(b"the locale (LC_ALL=C) is not UTF-8", log)


if __name__ == "__main__":
    unittest.main()
