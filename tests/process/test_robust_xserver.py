# SPDX-License-Identifier: GPL-2.0-or-later
"""The X server going away while the window is open. Xlib then ends the process itself, with exit
status 1, after writing that the connection broke; the program must neither hang on the way out
nor leave the terminal in graphics mode's settings (no echo, Ctrl-C a plain key)."""
import re
import signal
import threading
import time
import unittest

import xsession
from xsession import WINDOW_TOOLS
from zize_proc import TITLE, PtyRun, on_terminal

# Xlib's two ways of saying the connection is lost, chosen by the errno its last call left: "broken"
# after a write met the closed socket (EPIPE), "fatal IO error" with the errno of an earlier read
# that found nothing (EAGAIN) when a read met its end instead, which a busy window makes likelier.
XLIB_LOST = re.compile(rb"X connection to \S+ broken|XIO:  fatal IO error \d+ \(.*\) on X server")


@unittest.skipIf(xsession.missing_tools(*WINDOW_TOOLS, "stty"), f"needs {', '.join(WINDOW_TOOLS)} and stty")
class XServerKilled(unittest.TestCase):
    @staticmethod
    def type_ahead(run, keys):
        try:
            run.send(keys)
        except OSError:
            pass  # the terminal is gone with the test

    def test_the_program_ends_at_once_with_the_terminal_restored(self):
        # Waiting for a key, and busy drawing a flood of them; a few times each, as the end races
        # with what the program is doing.
        for what, keys in [("waiting", b""), ("drawing", b"+-" * 200_000)]:
            for attempt in range(3):
                with self.subTest(what, attempt=attempt), xsession.Xvfb() as x:
                    with PtyRun(env=x.env(), controlling=True) as run:
                        self.assertTrue(run.read_until(on_terminal(TITLE)), run.output)
                        run.send(b"xy")
                        self.assertIsNotNone(x.find_window(), "no window opened")
                        threading.Thread(target=self.type_ahead, args=(run, keys), daemon=True).start()
                        time.sleep(0.3)
                        x.proc.send_signal(signal.SIGKILL)
                        x.proc.wait()
                        self.assertEqual(run.wait(), 1, run.output[-300:])
                        self.assertRegex(run.output, XLIB_LOST, "Xlib's message")
                        self.assertTrue(run.settings_restored())


if __name__ == "__main__":
    unittest.main()
