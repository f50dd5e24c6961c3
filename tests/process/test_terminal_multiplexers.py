# SPDX-License-Identifier: GPL-2.0-or-later
"""The picture in the terminal inside tmux and inside GNU screen (run in a tmux pane, whose capture shows
screen's own status line): the user's pane title and hardstatus stay as they were, the picture is in
the cells with the colours the multiplexer really shows, Ctrl+L draws it whole over text another program
wrote (and is no key for the program), and zize says on leaving why it drew in characters."""
import unittest

import terminal_support as ts
import xsession
from tmux_pane import Pane, read_text, terminal_faults
from zize_proc import BIN, title_shown, wait_until

TITLE = "the user's own title"
# A program's own hardstatus in GNU screen is an APC string.
HARDSTATUS = "the user status"


def picture_faults(pane, box, want, rows=None):
    """What is wrong with the picture in the pane's first `rows` lines."""
    rows = rows or pane.height
    text = "\n".join(pane.screen(attributes=True, blanks=True)[:rows])
    if "FOREIGN" in text:
        return ["another program's text is still there"]
    grid = ts.cells_from_capture(text, pane.width, rows)
    return ts.reduction_faults(grid, box, want)[:5]


def wait_for_picture(pane, box, want, rows=None):
    faults = ["nothing captured"]

    def shown():
        nonlocal faults
        faults = picture_faults(pane, box, want, rows)
        return not faults

    wait_until(shown, 15, step=0.2)
    return faults


WINDOW_SIZE = ("python3 -c 'import fcntl, struct, sys, termios; "
               "print(*struct.unpack(\"4H\", fcntl.ioctl(0, termios.TIOCGWINSZ, bytes(8))))' > {}")


def write_to_pane(pane, text):
    """Text written to the pane's terminal by another program, as `wall` does."""
    with open(pane.show("#{pane_tty}"), "w") as tty:
        tty.write(text)


@unittest.skipIf(xsession.missing_tools("tmux", "stty"), "tmux or stty is not installed")
class InTmux(unittest.TestCase):
    def test_the_title_stays_ctrl_l_draws_whole_and_the_reason_is_said(self):
        env = ts.terminal_env("terminal")
        box = xsession.letterbox(80, 48)
        with Pane(env, width=80, height=24) as pane:
            pane.tmux("select-pane", "-T", TITLE)
            pane.run_zize()
            self.assertTrue(pane.wait_for(title_shown), pane.screen())
            pane.type("xy;")
            help_shown = xsession.replay([59])
            self.assertEqual(wait_for_picture(pane, box, help_shown), [])
            write_to_pane(pane, "\r\nFOREIGN TEXT over the picture\r\n")
            self.assertTrue(pane.wait_for(lambda lines: any("FOREIGN" in line for line in lines)))
            # Ctrl+L is the screen's own key: the help box stays, as no key came to take it off.
            pane.keys("C-l")
            self.assertEqual(wait_for_picture(pane, box, help_shown), [], "after Ctrl+L")
            self.assertEqual(pane.show("#{pane_title}"), TITLE, "while zize runs")
            pane.keys("Escape")
            self.assertEqual(pane.status(), 0)
            self.assertEqual(pane.show("#{pane_title}"), TITLE, "after zize")
            # One line, wrapped at the pane's width.
            said = "".join(pane.screen())
            self.assertEqual(said.count("zize:"), 1, pane.screen())
            self.assertRegex(said, r"zize: the picture in the terminal was half-blocks in 256 colours: tmux "
                                   r"passes no graphics on; the terminfo entry of TERM=\S+ has 256 colours")
            self.assertEqual(terminal_faults(pane), [])


@unittest.skipIf(xsession.missing_tools("tmux", "screen", "stty"), "tmux, GNU screen or stty is not installed")
class InGnuScreen(unittest.TestCase):
    def test_the_hardstatus_stays_alt_acts_and_a_true_colour_claim_is_not_believed(self):
        # GNU screen 4.9 passes on the COLORTERM of the terminal it runs in, but shows no 24-bit colour.
        env = dict(ts.terminal_env("terminal"), COLORTERM="truecolor")
        with Pane(env, width=80, height=25) as pane:
            with open(pane.path("screenrc"), "w") as f:
                # autodetach off: when the pane goes, screen's session ends with it, left running nowhere.
                f.write('hardstatus alwayslastline "%h"\nstartup_message off\nautodetach off\n')
            pane.line(f"exec screen -U -c {pane.path('screenrc')} sh")
            self.assertTrue(pane.wait_for(lambda lines: lines[0] == pane.prompt), pane.screen())
            pane.line(f"printf '\\033_{HARDSTATUS}\\033\\\\'")
            self.assertTrue(pane.wait_for(lambda lines: lines[-1].strip() == HARDSTATUS), pane.screen())
            # screen tells its programs a size in pixels of its own: the picture's half-cells have its shape.
            pane.line(WINDOW_SIZE.format(pane.path("size")))
            self.assertIsNotNone(wait_until(lambda: read_text(pane.path("size")).endswith("\n")))
            rows, columns, width, height = map(int, read_text(pane.path("size")).split())
            self.assertEqual((rows, columns), (24, 80), "screen's window: the pane less its status line")
            box = xsession.letterbox(80, 48, 2 * width // 80 if width else 1, height // 24 if height else 1)
            status = pane.path("status")
            pane.line(f"{BIN}; echo $? > {status}")
            self.assertTrue(pane.wait_for(title_shown), pane.screen())
            pane.type("xy+")
            self.assertEqual(wait_for_picture(pane, box, xsession.replay([43]), rows=24), [])
            # Alt+X as xterm's default meta sends it, "ø": screen passes it on as it came.
            pane.type("\u00f8")
            self.assertEqual(wait_for_picture(pane, box, xsession.replay([43, 0, 45]), rows=24), [], "Alt+X")
            text = "\n".join(pane.screen(attributes=True))
            self.assertNotIn("38;2;", text, "24-bit colours shown")
            self.assertEqual(pane.screen()[-1].strip(), HARDSTATUS, "while zize runs")
            pane.keys("Escape")
            self.assertIsNotNone(wait_until(lambda: read_text(status).strip() == "0"))
            self.assertTrue(pane.wait_for(lambda lines: any("is not believed in GNU screen" in line for line in lines)),
                            pane.screen())
            self.assertEqual(pane.screen()[-1].strip(), HARDSTATUS, "after zize")


if __name__ == "__main__":
    unittest.main()
