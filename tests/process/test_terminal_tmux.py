# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in the terminal as half-blocks, in tmux: the pane's cells read back with
`capture-pane -e -p -N` show every page pixel at its centre when the pane is large enough, keep every
line when it is smaller, and the terminal is given back as it was when zize ends."""
import contextlib
import os
import signal
import unittest

import terminal_support as ts
import xsession
from tmux_pane import Pane, terminal_faults
from zize_proc import BIN, F1, no_display_env, title_shown, wait_until

PLUS = [43]


@unittest.skipIf(xsession.missing_tools("tmux", "stty"), "tmux or stty is not installed")
class HalfBlocksInTmux(unittest.TestCase):
    @contextlib.contextmanager
    def zize_in_pane(self, width, height, screen):
        """zize at its title screen in a pane of width x height cells with ZIZE_SCREEN=`screen`; on
        leaving the block ESC ends it, with status 0 and the terminal as it was before."""
        with Pane(ts.terminal_env(screen, TERM="screen"), width=width, height=height) as pane:
            pane.run_zize()
            self.assertTrue(pane.wait_for(title_shown), pane.screen())
            yield pane
            pane.keys("Escape")
            self.assertEqual(pane.status(), 0)
            self.assertEqual(terminal_faults(pane), [])

    def capture(self, pane):
        text = "\n".join(pane.screen(attributes=True, blanks=True))
        return text, ts.cells_from_capture(text, pane.width, pane.height)

    def wait_for_picture(self, pane, accept, seconds=20):
        """Captures the pane until `accept(text, grid)` gives no faults; returns the last faults."""
        faults = ["nothing captured"]

        def shown():
            nonlocal faults
            faults = accept(*self.capture(pane))
            return not faults

        wait_until(shown, seconds, step=0.2)
        return faults

    @staticmethod
    def page_is(codes):
        """Accepts a capture of a pane of 640 x 240 cells that shows the page after `codes`."""
        want = xsession.replay(codes)
        box = xsession.letterbox(640, 480)

        def accept(_, grid):
            got = ts.page_at_centres(grid, box)
            return [] if got == want else [xsession.describe_difference(got, want)]
        return accept

    def test_a_pane_of_640_by_240_cells_shows_every_page_pixel(self):
        self.assertEqual(xsession.letterbox(640, 480), (0, 0, 640, 480))
        page_is = self.page_is

        with self.zize_in_pane(640, 240, "terminal:truecolor") as pane:
            pane.type("xy")
            self.assertEqual(self.wait_for_picture(pane, page_is([])), [], "home view")
            pane.type("+")
            pane.keys("F1")
            self.assertEqual(self.wait_for_picture(pane, page_is(PLUS + F1)), [], "zoomed, with the help box")

    def test_alt_as_xterms_8_bit_letters_acts_inside_tmux(self):
        # xterm's default meta sends Alt+x as "ø" and Alt+m as "í"; tmux hands them to the pane as
        # they came, and passes no setting of meta to xterm.
        with self.zize_in_pane(640, 240, "terminal:truecolor") as pane:
            pane.type("xy")
            self.assertEqual(self.wait_for_picture(pane, self.page_is([])), [], "home view")
            pane.type("++\u00f8\u00ed")
            self.assertEqual(self.wait_for_picture(pane, self.page_is([43, 43, 0, 45, 0, 50])), [],
                             "Alt+X and Alt+M did not act")

    def test_smaller_panes_keep_every_line_in_the_colours_the_terminal_answers_for(self):
        # tmux answers the device attributes without sixel, and describes itself (tmux-256color) with
        # 256 colours: half-blocks in 256 colours. Forced, the 16. The keys typed with the title's last
        # key reach the picture in order.
        for width, height, screen, sent, not_sent in ((80, 24, "terminal:16", None, ("38;5;", "38;2;")),
                                                      (160, 50, "terminal", "38;5;", ("38;2;",))):
            with self.subTest(size=f"{width}x{height}", screen=screen):
                box = xsession.letterbox(width, 2 * height)
                want = xsession.replay(PLUS + PLUS + F1)

                def accept(text, grid):
                    if any(s in text for s in not_sent) or (sent and sent not in text):
                        return [f"not the colours of {screen}"]
                    return ts.reduction_faults(grid, box, want) + (
                        [f"{ts.outside_faults(grid, box)} cells outside the picture are not black"]
                        if ts.outside_faults(grid, box) else [])

                with self.zize_in_pane(width, height, screen) as pane:
                    pane.type("xy++")
                    pane.keys("F1")
                    self.assertEqual(self.wait_for_picture(pane, accept)[:5], [])

    def test_stopped_it_gives_the_shell_its_screen_and_resumed_draws_again(self):
        env = no_display_env(ZIZE_SCREEN="terminal:16")
        box = xsession.letterbox(80, 48)
        want = xsession.replay([])

        def picture(_, grid):
            return ts.reduction_faults(grid, box, want)[:3]

        def flags(pane):
            return pane.show("#{alternate_on} #{cursor_flag}").split()

        with Pane(env, width=80, height=24) as pane:
            pane.line(f"stty -g > {pane.path('before')}; {BIN}")
            self.assertTrue(pane.wait_for(title_shown), pane.screen())
            pane.type("xy")
            self.assertEqual(self.wait_for_picture(pane, picture), [])
            self.assertEqual(flags(pane), ["1", "0"], "the alternate screen, the cursor hidden")
            # In graphics mode Ctrl-Z is a key code, as Ctrl-C is: the stop comes as a signal.
            listed = pane.processes()
            zize = [pid for pid, name in listed if name == "zize"]
            self.assertEqual(len(zize), 1, listed)
            os.kill(zize[0], signal.SIGTSTP)
            self.assertIsNotNone(wait_until(lambda: flags(pane) == ["0", "1"]), "suspended: " + str(flags(pane)))
            self.assertTrue(pane.wait_for(lambda lines: any("Stopped" in line for line in lines)), pane.screen())
            pane.line("fg")
            self.assertIsNotNone(wait_until(lambda: flags(pane) == ["1", "0"]), "resumed: " + str(flags(pane)))
            self.assertEqual(self.wait_for_picture(pane, picture), [], "drawn again")
            pane.keys("Escape")
            self.assertIsNotNone(wait_until(lambda: flags(pane) == ["0", "1"]), "ended: " + str(flags(pane)))
            self.assertEqual(terminal_faults(pane), [])


if __name__ == "__main__":
    unittest.main()
