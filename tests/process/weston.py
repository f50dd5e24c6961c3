# SPDX-License-Identifier: GPL-2.0-or-later
"""A Wayland compositor of the test's own: weston with its X11 backend, in an X server (xsession.Xvfb),
its socket in a private runtime directory. Its headless backend is not used: SDL crashes on it."""
import os
import signal
import subprocess
import tempfile

import xsession
from zize_proc import wait_until

SOCKET = "zize-test"


class Weston:
    def __init__(self, x, width, height):
        self.x, self.size = x, (width, height)
        self.runtime = tempfile.TemporaryDirectory()
        os.chmod(self.runtime.name, 0o700)
        self.proc = None
        self.window = None

    def start(self):
        """Starts weston; returns self once its window is up and its socket is there."""
        self.proc = subprocess.Popen(["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={SOCKET}",
                                      f"--width={self.size[0]}", f"--height={self.size[1]}", "--idle-time=0"],
                                     env={**self.x.env(), "XDG_RUNTIME_DIR": self.runtime.name},
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_until(self._window, xsession.WAIT)
        if self.window is None:
            self.stop()
            raise AssertionError("weston opened no window")
        if not wait_until(lambda: os.path.exists(os.path.join(self.runtime.name, SOCKET)), xsession.WAIT):
            self.stop()
            raise AssertionError("weston made no socket")
        # The X focus goes to weston's window now, before any client: weston answers its window losing
        # the X focus by taking the keyboard from its client, and at times gives it back to none when the
        # focus comes back, so a focus moved there just before typing (as type_keys does) can take the
        # keys away from the window. Set once, moving it there again changes nothing.
        self.x.xdotool("windowfocus", "--sync", self.window, check=False)
        return self

    def _window(self):
        """The id of weston's window, as xwininfo lists it (xdotool's search does not find it)."""
        for line in self.x.run("xwininfo", "-root", "-tree").stdout.splitlines():
            if '"Weston Compositor' in line:
                return line.split()[0]
        return None

    def client_env(self):
        """The environment of a native Wayland client of this weston: no DISPLAY, no renderer named.
        Under the sanitizers, Mesa and libdecor, loaded for a Wayland window and unloaded again,
        keep allocations that LeakSanitizer names no library for, so leaks are not checked."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_RENDER_DRIVER")}
        env.update(WAYLAND_DISPLAY=SOCKET, XDG_RUNTIME_DIR=self.runtime.name, SDL_VIDEODRIVER="wayland")
        if "LSAN_OPTIONS" in env:
            env["LSAN_OPTIONS"] += ":detect_leaks=0"
        return env

    def kill(self):
        """Ends weston at once, as a crash would."""
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.runtime.cleanup()
