"""What the window tests share: zize started in a pseudo-terminal with its window on a private X
server (under a small window manager where the whole screen is needed), and the page it shows read
back at each page pixel's centre."""
import os
import pty
import subprocess
import time

import xsession
from zize_proc import BIN, TITLE, PtyRun

F1 = [0, 59]
WAIT = 15  # seconds a window, a page or a file is given to appear


class Zize(PtyRun):
    """zize in a pseudo-terminal like PtyRun, started in `cwd`, its command line after `wrapper`."""

    def __init__(self, env, cwd=None, wrapper=()):  # noqa: super().__init__ would start it elsewhere
        self.master, slave = pty.openpty()
        self.proc = subprocess.Popen([*wrapper, os.path.abspath(BIN)], stdin=slave, stdout=slave, stderr=slave,
                                     env=env, cwd=cwd, start_new_session=True)
        os.close(slave)
        self.output = b""
        self.status = None

    def open_window(self, x):
        """Passes the title screen with two key codes; the id of the window that opens."""
        if not self.read_until(TITLE.split(b"\n")[-1]):
            raise AssertionError(f"no title screen: {self.output!r}")
        self.send(b"ab")
        window = x.find_window("Zize", seconds=WAIT)
        if window is None:
            raise AssertionError(f"no window titled Zize: {self.output!r}")
        return window


def start_window_manager(x):
    """A window manager on `x`, so that the whole screen can be asked for; stopped with the server."""
    # evilwm's default font is not on a bare X server; "fixed" is on every one.
    manager = subprocess.Popen(["evilwm", "-fn", "fixed", "-bw", "0"], env=x.env(), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    end = time.monotonic() + WAIT
    while time.monotonic() < end:
        done = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=x.env(), capture_output=True,
                              text=True)
        if "window id" in done.stdout:
            return manager
        time.sleep(0.05)
    manager.kill()
    raise AssertionError("the window manager did not start")


def shown_page(x, window):
    """The page the window shows now, with the capture it was read from."""
    capture = x.capture(window)
    return xsession.page_from_capture(*capture), capture


def wait_for_page(x, window, want, size=None):
    """Captures until the window shows the page `want` (at `size`, when given), or time runs out;
    returns the last page read and its capture."""
    end = time.monotonic() + WAIT
    while True:
        if size is None or x.window_geometry(window) == size:
            page, capture = shown_page(x, window)
            if page == want or time.monotonic() > end:
                return page, capture
        elif time.monotonic() > end:
            return shown_page(x, window)
        time.sleep(0.1)


def assert_shows(test, x, window, codes, size=None, what=""):
    """The window shows the page the program draws for `codes`; returns its capture."""
    want = xsession.replay(codes)
    page, capture = wait_for_page(x, window, want, size)
    if size is not None:
        test.assertEqual((capture[0], capture[1]), size, what)
    test.assertTrue(page == want, f"{what}: {xsession.describe_difference(page, want)}")
    return capture
