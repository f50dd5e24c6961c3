# SPDX-License-Identifier: GPL-2.0-or-later
"""A private X server for tests: Xvfb on a free display number, and what a person sees in it: the
windows, their pixels, and the page a window shows compared with the page the program draws in memory
for the same key codes (zize_replay)."""
import array
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
import unittest

import ega
from zize_proc import wait_until

IN_CI = bool(os.environ.get("CI"))
WAIT = 15  # seconds a window, a page or a file is given to appear
WINDOW_TOOLS = ("Xvfb", "xdotool", "xwd", "xwininfo", "xdpyinfo")  # what a test of the window runs

EGA_PALETTE = ega.palette()
PAGE_WIDTH, PAGE_HEIGHT = 640, 350


def rgb_value(rgb):
    """(r, g, b) as the one number 0xRRGGBB."""
    r, g, b = rgb
    return r << 16 | g << 8 | b


def rgb_tuple(value):
    return value >> 16 & 255, value >> 8 & 255, value & 255


PALETTE_INDEX = {rgb_value(c): n for n, c in enumerate(EGA_PALETTE)}


def missing_tools(*tools):
    """The tools of `tools` that are not installed; in CI a missing tool is a failure, not a skip."""
    missing = [t for t in tools if shutil.which(t) is None]
    if missing and IN_CI:
        raise RuntimeError("CI must have these tools installed: " + ", ".join(missing))
    return missing


def letterbox(width, height, unit_width=1, unit_height=1):
    """The largest 4:3 picture centred on a surface of width x height units (pixels, or a terminal's
    cells or half-cells) of the given shape: (x, y, w, h) in units."""
    across, down = 3 * unit_width, 4 * unit_height
    if width * across <= height * down:
        w, h = width, width * across // down
    else:
        w, h = height * down // across, height
    return (width - w) // 2, (height - h) // 2, w, h


def centres(box):
    """The columns and the rows of the picture `box` (x, y, w, h) at the page pixels' centres: page pixel
    (px, py) is unit (x + floor((px + 0.5) * w / 640), y + floor((py + 0.5) * h / 350))."""
    x0, y0, w, h = box
    return ([x0 + (2 * px + 1) * w // (2 * PAGE_WIDTH) for px in range(PAGE_WIDTH)],
            [y0 + (2 * py + 1) * h // (2 * PAGE_HEIGHT) for py in range(PAGE_HEIGHT)])


class Capture:
    """A window's pixels as xwd dumps them, of a 24-bit TrueColor window as Xvfb gives: its size, and
    its pixels read as 0xRRGGBB."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        header_size, depth, width, height = header[0], header[3], header[4], header[5]
        byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
        masks = header[14:17]
        ncolors = header[19]
        if bits_per_pixel != 32 or bytes_per_line != 4 * width:
            raise ValueError(f"unexpected XWD layout: {bits_per_pixel} bits a pixel, depth {depth}")
        pixels = array.array("I", data[header_size + 12 * ncolors:][:4 * width * height])
        if (byte_order == 0) != (sys.byteorder == "little"):
            pixels.byteswap()
        if masks != (0xFF0000, 0x00FF00, 0x0000FF):
            raise ValueError(f"unexpected XWD colour masks {masks}")
        self.width, self.height, self._pixels = width, height, pixels

    @property
    def size(self):
        return self.width, self.height

    def row(self, y):
        """The pixels of row `y`, each as 0xRRGGBB."""
        return [v & 0xFFFFFF for v in self._pixels[y * self.width:(y + 1) * self.width]]

    def rgb(self, x, y):
        return rgb_tuple(self._pixels[y * self.width + x] & 0xFFFFFF)

    def colours(self, y, columns):
        """The palette indices of row `y` at `columns` (255 where the colour is none of the 16)."""
        row = self._pixels[y * self.width:(y + 1) * self.width]
        return bytes(PALETTE_INDEX.get(row[x] & 0xFFFFFF, 255) for x in columns)

    def rgb_rows(self):
        """All the pixels, as rows of (r, g, b)."""
        return [[rgb_tuple(v) for v in self.row(y)] for y in range(self.height)]

    def page(self):
        """The page the window shows, read at each page pixel's centre within the letterbox: 640 x 350
        palette indices."""
        columns, rows = centres(letterbox(self.width, self.height))
        return b"".join(self.colours(y, columns) for y in rows)

    def crop(self, box):
        """The pixels of the rectangle `box` (x, y, w, h) alone, as a capture of their own."""
        x0, y0, w, h = box
        part = object.__new__(Capture)
        part.width, part.height, part._pixels = w, h, array.array("I")
        for y in range(y0, y0 + h):
            part._pixels.extend(self._pixels[y * self.width + x0:y * self.width + x0 + w])
        return part

    def lit_outside(self):
        """How many pixels outside the letterbox are not black, and the first of them (None if none)."""
        x0, y0, w, h = letterbox(self.width, self.height)
        count, first = 0, None
        for y in range(self.height):
            row = self._pixels[y * self.width:(y + 1) * self.width]
            parts = ((0, row),) if y < y0 or y >= y0 + h else ((0, row[:x0]), (x0 + w, row[x0 + w:]))
            for start, part in parts:
                lit = [n for n, v in enumerate(part) if v & 0xFFFFFF]
                count += len(lit)
                if lit and first is None:
                    first = (start + lit[0], y)
        return count, first


class Xvfb:
    def __init__(self, width=1280, height=1024):
        self.width, self.height = width, height
        self.proc = None
        self.display = None

    def start(self):
        # The server picks its display number itself (-displayfd), taking the first whose lock it
        # can create, so servers started side by side never end up sharing one number.
        read, write = os.pipe()
        try:
            proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                     f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write,))
        finally:
            os.close(write)
        number = bytearray()

        def read_number():
            ready, _, _ = select.select([read], [], [], 0.1)
            chunk = os.read(read, 16) if ready else b""
            number.extend(chunk)
            return number.endswith(b"\n") or (ready and not chunk)

        try:
            wait_until(read_number, WAIT, step=0)
        finally:
            os.close(read)
        if not number.strip().isdigit():
            proc.kill()
            proc.wait()
            raise RuntimeError("Xvfb did not start")
        self.proc, self.display = proc, f":{int(number)}"
        if not wait_until(lambda: self.run("xdpyinfo").returncode == 0, WAIT):
            self.stop()
            raise RuntimeError(f"Xvfb on {self.display} does not answer")
        return self

    def env(self, base=None):
        env = dict(os.environ if base is None else base)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
        env["DISPLAY"] = self.display
        return env

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def run(self, *command):
        """A command run against this server: its completed process, output as text."""
        return subprocess.run(command, env=self.env(), capture_output=True, text=True, timeout=60)

    def xdotool(self, *args, check=True):
        done = self.run("xdotool", *args)
        if check and done.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout.strip()

    def find_window(self, name="Zize", seconds=10, field="name"):
        """The id of the visible window titled `name` (or whose `field` is: "class"), or None when none
        appears in time."""
        def found():
            ids = self.xdotool("search", "--onlyvisible", f"--{field}", f"^{name}$", check=False).split()
            return ids[0] if ids else None
        return wait_until(found, seconds)

    def window_of(self, pid, name="Zize", seconds=10):
        """The id of the visible window titled `name` of process `pid`, or None. SDL may replace the
        window it made first while it sets up its renderer, so an id counts once it stays."""
        last = {"found": None}

        def stays():
            found = self.xdotool("search", "--onlyvisible", "--pid", str(pid), "--name", f"^{name}$",
                                 check=False).split()
            kept = found and found == last["found"]
            last["found"] = found
            return found[0] if kept else None
        return wait_until(stays, seconds, step=0.2)

    def window_gone(self, name="Zize", seconds=5, window=None):
        """Whether no window titled `name` is left (waiting up to `seconds`); given the id of the
        program's own `window`, whether that one is gone, whatever another program shows here."""
        if window is not None:
            return wait_until(lambda: not self.window_exists(window), seconds) is not None
        return wait_until(lambda: not self.xdotool("search", "--name", f"^{name}$", check=False), seconds) is not None

    def window_title(self, window):
        """The window's title as the window manager reads it (_NET_WM_NAME, in UTF-8)."""
        done = subprocess.run(["xprop", "-id", window, "-notype", "_NET_WM_NAME"], capture_output=True,
                              env={**self.env(), "LC_ALL": "C.UTF-8"}, timeout=60)
        line = done.stdout.decode("utf-8", "replace").strip()
        return line.partition(" = ")[2][1:-1] if " = " in line else ""

    def window_exists(self, window):
        return self.run("xwininfo", "-id", window).returncode == 0

    def window_geometry(self, window):
        fields = {}
        for line in self.run("xwininfo", "-id", window).stdout.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                fields[key.strip()] = value.strip()
        return int(fields["Width"]), int(fields["Height"])

    def window_corner(self, window):
        """The window's upper left corner on the screen."""
        fields = {}
        for line in self.run("xwininfo", "-id", window).stdout.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key.strip()] = value.strip()
        return int(fields.get("Absolute upper-left X", -1)), int(fields.get("Absolute upper-left Y", -1))

    def move_to_corner(self, window):
        """Moves the window to the screen's upper left corner, where all of a window as large as the
        screen can be read, and makes sure it stays there: a window manager busy placing the window it
        has just mapped may put it back where it meant it to be."""
        def there():
            if self.window_corner(window) != (0, 0):
                self.xdotool("windowmove", "--sync", window, "0", "0", check=False)
            time.sleep(0.2)
            return self.window_corner(window) == (0, 0)
        if not wait_until(there, WAIT, step=0):
            raise AssertionError(f"the window stays at {self.window_corner(window)}, not at the screen's corner")

    def protocols(self, window):
        return self.run("xprop", "-id", window, "WM_PROTOCOLS").stdout

    def capture(self, window):
        """The window's pixels now."""
        done = subprocess.run(["xwd", "-id", window, "-silent"], env=self.env(), capture_output=True, timeout=60)
        if done.returncode != 0:
            # xwd reads only a window that is mapped, and all of it on the screen.
            where = self.run("xwininfo", "-id", window).stdout.split()
            raise AssertionError(f"xwd -id {window} exited {done.returncode}: {done.stderr.decode(errors='replace')}"
                                 f" (xwininfo: {' '.join(where)})")
        return Capture(done.stdout)

    def type_keys(self, window, *keys, delay_ms=20):
        self.xdotool("windowactivate", "--sync", window, check=False)
        self.xdotool("windowfocus", "--sync", window, check=False)
        self.xdotool("key", "--delay", str(delay_ms), *keys)

    def start_window_manager(self):
        """A window manager, so that the whole screen can be asked for; stopped with the server."""
        # evilwm's default font is not on a bare X server; "fixed" is on every one.
        manager = subprocess.Popen(["evilwm", "-fn", "fixed", "-bw", "0"], env=self.env(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_until(lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout,
                          WAIT):
            manager.kill()
            manager.wait()
            raise AssertionError("the window manager did not start")
        return manager


class SilentDisplay:
    """An X display that accepts connections and never answers: a TCP listener on the port of
    display 127.0.0.1:N, with `display` naming it."""

    def __init__(self):
        self.sock = socket.socket()
        for number in range(150, 400):
            try:
                self.sock.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free X display port")
        self.sock.listen(8)
        self.display = f"127.0.0.1:{number}"

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class HeldDisplay:
    """A display number of the test's own in front of server `x`, for a server killed while a
    program is still connecting: each connection made to `display` is relayed to the server until
    `kill_server()`, and ended at once after it. A killed server's own number is free at once, and
    the next X server started on the machine (another test's) takes it, so a program connecting
    then would reach that server and make its window there; this number no server can take while
    the test holds it."""

    def __init__(self, x):
        self.x = x
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # The name in the abstract namespace that Xlib tries first, and an X server takes a number
        # only where that name is free.
        for number in range(500, 1000):
            try:
                self.listener.bind(f"\0/tmp/.X11-unix/X{number}")
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free X display number")
        self.listener.listen(8)
        self.display = f":{number}"
        self.server = f"\0/tmp/.X11-unix/X{x.display[1:]}"
        self.killed = False
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def env(self):
        return {**self.x.env(), "DISPLAY": self.display}

    def kill_server(self):
        with self.lock:
            self.killed = True
        self.x.proc.send_signal(signal.SIGKILL)
        self.x.proc.wait()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return  # closed
            server = None
            with self.lock:
                if not self.killed:
                    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    try:
                        server.connect(self.server)
                    except OSError:
                        server.close()
                        server = None
            if server is None:
                client.close()
            else:
                threading.Thread(target=self._relay, args=(client, server), daemon=True).start()

    @staticmethod
    def _relay(client, server):
        other = {client: server, server: client}
        try:
            while True:
                ready, _, _ = select.select(list(other), [], [])
                for end in ready:
                    data = end.recv(65536)
                    if not data:
                        return
                    other[end].sendall(data)
        except OSError:
            pass
        finally:
            client.close()
            server.close()

    def close(self):
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class XvfbTestCase(unittest.TestCase):
    """Tests sharing one private X server, started for the class and stopped after it: self.x."""

    @classmethod
    def setUpClass(cls):
        cls.x = Xvfb().start()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()


def replay(codes):
    """The visual page after the start-up and the key codes `codes`, drawn in memory."""
    done = subprocess.run([os.environ.get("ZIZE_REPLAY", "build/release/tests/zize_replay")], input=bytes(codes),
                          capture_output=True, check=True, timeout=60)
    return done.stdout


def describe_difference(got, want):
    """Where two pages differ, for a failure message."""
    diffs = [n for n in range(len(want)) if got[n] != want[n]]
    if not diffs:
        return "same"
    n = diffs[0]
    return (f"{len(diffs)} pixels differ, the first at ({n % PAGE_WIDTH}, {n // PAGE_WIDTH}): "
            f"{got[n]} instead of {want[n]}")


def wait_for_page(x, window, want, size=None, seconds=WAIT):
    """Captures the window until it shows the page `want` (at `size`, when given) with black outside
    the letterbox, or time runs out. Returns the last capture and what differs ("same" when nothing)."""
    last = {}

    def shown():
        capture = last["capture"] = x.capture(window)
        return (size is None or capture.size == size) and capture.page() == want and not capture.lit_outside()[0]

    wait_until(shown, seconds, step=0.02)
    capture = last["capture"]
    difference = describe_difference(capture.page(), want)
    outside, first = capture.lit_outside()
    if outside:
        difference += f"; {outside} window pixels outside the letterbox are not black, the first at {first}"
    if size is not None and capture.size != size:
        difference += f"; the window is {capture.width} x {capture.height}, not {size[0]} x {size[1]}"
    return capture, difference


def assert_shows(test, x, window, codes, size=None, what=""):
    """The window comes to show the page the program draws for the key codes `codes` (at `size`, when
    given), on black; returns its capture."""
    capture, difference = wait_for_page(x, window, replay(codes), size)
    test.assertEqual(difference, "same", f"{what} (window {capture.width} x {capture.height})")
    return capture
