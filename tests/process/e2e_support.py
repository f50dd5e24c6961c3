"""Support for the end-to-end tests: zize run as a user runs it, in a shell in a tmux pane of a private
tmux server (with DISPLAY set to a private Xvfb, or with no display at all), and what a person sees of it:
the pane's text and cursor, the bytes written to the pane, and the window's pixels read back as a page."""
import array
import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import xsession
from zize_proc import BIN

SOURCE = Path(os.environ.get("ZIZE_SOURCE", Path(__file__).resolve().parents[2]))
PROMPT = "Press any key to enter the program. F1 for help within the program."
# The title screen as the pane shows it: tabs stop every 8 columns.
TITLE_LINES = ["",
               " " * 33 + "R U V A",
               " " * 24 + "Version 7.4.0100  July 13,1996",
               "",
               "",
               "Syntax: Zize [options]",
               PROMPT]
FAILURE_LINE = "BGI Error: Graphics not initialized (use 'initgraph')"
STATUS = re.compile(r"status=(\d+)$")
PROMPT_TEXT = "e2e$ "  # the shell's prompt, as written


def title_shown(lines):
    return lines[:len(TITLE_LINES)] == TITLE_LINES


def wait_until(condition, seconds=15, step=0.05):
    """Polls `condition` until it gives a true value (returned) or `seconds` pass (None)."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


def _read(name):
    try:
        with open(name) as f:
            return f.read()
    except FileNotFoundError:
        return ""


class Pane:
    """A POSIX shell (dash: its line editing is the terminal's own) in the one pane of a private tmux
    server, `width` x `height`, with the environment `env`. Everything it starts is ended on exit."""

    prompt = PROMPT_TEXT.rstrip()  # the shell's prompt, as a line of the screen shows it
    prompt_bytes = PROMPT_TEXT.encode()

    def __init__(self, env, width=100, height=30):
        self.socket = f"zize-e2e-{os.getpid()}-{time.monotonic_ns()}"
        self.env = dict(env)
        self.env.pop("TMUX", None)
        self.width, self.height = width, height
        self.dir = None
        self.shell_pid = None

    def tmux(self, *args, check=True):
        done = subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True, env=self.env,
                              timeout=30)
        if check and done.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="zize-e2e-")
        # dash sets its own PS1 for root; the file named by ENV, read after that, sets ours.
        with open(self.path("profile"), "w") as f:
            f.write(f"PS1='{PROMPT_TEXT}'\n")
        self.env["ENV"] = self.path("profile")
        try:
            self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "e2e", "-x", str(self.width), "-y",
                      str(self.height), "sh")
            self.tmux("set-option", "-g", "status", "off")
            self.shell_pid = int(self.tmux("display-message", "-p", "#{pane_pid}").strip())
            if not wait_until(lambda: self.screen()[0] == self.prompt) or len(self.screen()) != self.height:
                raise RuntimeError(f"the shell's prompt did not come: {self.screen()}")
            self.tmux("pipe-pane", "-o", f"cat >> {self.path('output')}")
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        # What the shell started (zize among them) is in its session; end each by its id first.
        if self.shell_pid:
            listed = subprocess.run(["ps", "-o", "pid=", "-s", str(self.shell_pid)], capture_output=True,
                                    text=True).stdout.split()
            for pid in map(int, listed):
                if pid != self.shell_pid:
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
        self.tmux("kill-server", check=False)
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        """A file in the pane's private directory."""
        return os.path.join(self.dir, name)

    def type(self, text):
        """Types `text` literally, key by key."""
        self.tmux("send-keys", "-t", "e2e", "-l", text)

    def keys(self, *names):
        """Presses keys by tmux's names: Enter, F1, Escape, BSpace, ..."""
        self.tmux("send-keys", "-t", "e2e", *names)

    def line(self, command):
        """Types a command line and Enter."""
        self.type(command)
        self.keys("Enter")

    def screen(self, attributes=False):
        """The pane's lines, trailing blanks removed; with `attributes`, with the escape sequences of
        their colours and attributes."""
        out = self.tmux("capture-pane", "-p", *(["-e"] if attributes else []), "-t", "e2e")
        return out.split("\n")[:self.height]

    def cursor(self):
        x, y = self.tmux("display-message", "-p", "-t", "e2e", "#{cursor_x},#{cursor_y}").strip().split(",")
        return int(x), int(y)

    def output(self):
        """Every byte written to the pane so far (the shell's echo and prompts too)."""
        try:
            with open(self.path("output"), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def wait_for(self, predicate, seconds=15):
        """Whether the pane's lines come to satisfy `predicate` within `seconds`."""
        return wait_until(lambda: predicate(self.screen()), seconds) is not None

    def run_zize(self, args=""):
        """Starts zize at the prompt; the terminal's settings are kept in the file "before", and when
        zize ends the shell prints "status=N" right after whatever zize left on the screen."""
        self.line(f"stty -g > {self.path('before')}; {BIN} {args}; echo status=$?")

    def status(self, seconds=15):
        """The exit status the shell printed, or None when none appears within `seconds`."""
        def found():
            for line in self.screen():
                m = STATUS.search(line)
                if m:
                    return m.group(1)
            return None
        value = wait_until(found, seconds)
        return None if value is None else int(value)

    def shell(self, command, seconds=15):
        """Runs a command line in the shell and waits until it has ended; returns what it wrote
        (from a file, not from the screen)."""
        out = self.path("shell-out")
        done = self.path("shell-done")
        for name in (out, done):
            if os.path.exists(name):
                os.remove(name)
        self.line(f"( {command} ) > {out} 2>&1; echo $? > {done}")
        if not wait_until(lambda: _read(done).endswith("\n"), seconds):
            raise AssertionError(f"the shell did not run {command!r}:\n" + "\n".join(self.screen()))
        with open(out) as f:
            return f.read()

    def output_after(self, marker, ends, seconds=15):
        """The bytes written to the pane after the first `marker`, once they end with `ends` (what
        tmux hands to the pipe can come a little after what it shows), or as they are when they do
        not within `seconds`."""
        def written():
            data = self.output()
            rest = data.split(marker, 1)[1] if marker in data else None
            return rest if rest is not None and rest.endswith(ends) else None
        rest = wait_until(written, seconds)
        if rest is None:
            data = self.output()
            rest = data.split(marker, 1)[1] if marker in data else b""
        return rest


# The X server, the window and its pixels.

Xvfb = xsession.Xvfb


def capture_page(x, window):
    """The window as xwd dumps it, read back: its size, the page it shows read at each page pixel's
    centre (P the letterbox of the window, page pixel (px, py) is window pixel
    (P.x + floor((px + 0.5) * P.w / 640), P.y + floor((py + 0.5) * P.h / 350)); 255 where the colour
    is none of the 16), and the number of window pixels outside the letterbox that are not black.
    (What xsession.capture and page_from_capture do, on the raw dump, fast enough to poll with.)"""
    data = subprocess.run(["xwd", "-id", window, "-silent"], env=x.env(), capture_output=True, check=True,
                          timeout=30).stdout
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
    rgb = masks[0] | masks[1] | masks[2]

    def value(r, g, b):
        v = 0
        for mask, c in zip(masks, (r, g, b)):
            v |= (c << ((mask & -mask).bit_length() - 1)) & mask
        return v

    index = {value(*c): n for n, c in enumerate(xsession.EGA_PALETTE)}
    x0, y0, w, h = xsession.letterbox(width, height)
    columns = [x0 + (2 * px + 1) * w // (2 * xsession.PAGE_WIDTH) for px in range(xsession.PAGE_WIDTH)]
    page = bytearray()
    for py in range(xsession.PAGE_HEIGHT):
        base = (y0 + (2 * py + 1) * h // (2 * xsession.PAGE_HEIGHT)) * width
        page += bytes(index.get(pixels[base + wx] & rgb, 255) for wx in columns)
    outside = 0
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        parts = (row,) if y < y0 or y >= y0 + h else (row[:x0], row[x0 + w:])
        outside += sum(1 for part in parts for v in part if v & rgb)
    return (width, height), bytes(page), outside


def wait_for_page(x, window, want, seconds=15):
    """Captures the window until it shows the page `want` with black outside the letterbox.
    Returns (page, size, difference), difference being "same" on success."""
    last = {}

    def shown():
        size, page, outside = capture_page(x, window)
        last.update(page=page, size=size, outside=outside)
        return page == want and outside == 0

    ok = wait_until(shown, seconds, step=0.02)
    if ok:
        return last["page"], last["size"], "same"
    difference = xsession.describe_difference(last["page"], want)
    if last["outside"]:
        difference += f"; {last['outside']} window pixels outside the letterbox are not black"
    return last["page"], last["size"], difference


def window_exists(x, window):
    return subprocess.run(["xwininfo", "-id", window], env=x.env(), capture_output=True).returncode == 0


def protocols(x, window):
    return subprocess.run(["xprop", "-id", window, "WM_PROTOCOLS"], env=x.env(), capture_output=True,
                          text=True).stdout


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def request_close(display, window):
    """Asks the window to close as a window manager does when its close button is pressed: a
    WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent to the window itself. (This
    xdotool has no windowclose; windowkill would cut the client's connection instead, and wmctrl -c
    needs a window manager, which the bare Xvfb has not.)"""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window)
        event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(dpy, int(window), 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


# What is known of the picture, independent of the program's renderer.

# Colour runs of map1: colour, and the extent of its lines (x from, x to, y from, y to) relative to
# the anchor at magnification 1.
RUNS = [(15, -10, 20, 0, 41), (1, -5, 2, 36, 46), (2, -4, 22, 26, 39), (14, 21, 31, 42, 53),
        (3, 4, 19, 41, 56), (4, 21, 27, 48, 60), (5, 27, 34, 57, 62), (6, 4, 37, 59, 91),
        (7, 13, 19, 52, 66), (9, 7, 15, 53, 67), (10, 4, 13, 46, 56), (11, -12, 2, 43, 49),
        (12, -33, 0, 49, 80), (6, 9, 10, 78, 79), (13, -14, 7, 82, 94), (6, 20, 29, 55, 93),
        (15, -1, 8, -16, -2)]
HOME = (300, 55)
VIEWPORT = (0, 630, 0, 349)  # x from, x to, y from, y to


def picture_faults(page, anchor=HOME):
    """Where the lit pixels of `page` (the picture at magnification 1) break its known figures: outside the
    picture's extent, or in a colour at a place where no run of that colour draws."""
    faults = []
    ax, ay = anchor
    for n, c in enumerate(page):
        if not c:
            continue
        x, y = n % xsession.PAGE_WIDTH, n // xsession.PAGE_WIDTH
        if not (ax - 33 <= x <= ax + 37 and ay - 16 <= y <= ay + 94):
            faults.append(f"({x}, {y}) colour {c}: outside the picture's extent")
        elif not any(c == rc and ax + x0 <= x <= ax + x1 and ay + y0 <= y <= ay + y1 for rc, x0, x1, y0, y1 in RUNS):
            faults.append(f"({x}, {y}) colour {c}: no run of that colour draws there")
    return faults


def lit_extent(page):
    """(x from, x to, y from, y to) of the lit pixels of `page`, and the set of their colours."""
    lit = [n for n, c in enumerate(page) if c]
    if not lit:
        return None, set()
    xs = [n % xsession.PAGE_WIDTH for n in lit]
    ys = [n // xsession.PAGE_WIDTH for n in lit]
    return (min(xs), max(xs), min(ys), max(ys)), {page[n] for n in lit}


def read_map1():
    """The 979 stroke words of map1, from the program's source."""
    text = (SOURCE / "src" / "zize" / "map1.cpp").read_text()
    text = re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)
    body = re.search(r"map1\s*\[[^\]]*\]\s*=\s*\{(.*?)\}", text, flags=re.S).group(1)
    return [int(v, 0) for v in re.findall(r"-?\s*(?:0x[0-9a-fA-F]+|\d+)", body.replace(" ", ""))]


def render_map1(anchor=HOME, mag=1):
    """The page Show_data draws from the anchor, by the stroke rules, for a picture of axis steps
    only (as map1 is): 640 x 350 colour indices."""
    words = read_map1()
    page = bytearray(xsession.PAGE_WIDTH * xsession.PAGE_HEIGHT)
    vx0, vx1, vy0, vy1 = VIEWPORT
    x, y = anchor
    colour = 15
    moves = {0: (0, 0), 1: (-1, 0), 2: (1, 0), 4: (0, -1), 5: (-1, -1), 6: (1, -1), 8: (0, 1), 9: (-1, 1),
             10: (1, 1)}
    i = 0
    while i < len(words):
        w = words[i]
        if w == -99:
            colour = words[i + 1]
            i += 2
            continue
        d = w & 15
        length = abs((w - d) >> 4)
        dx, dy = moves.get(d, (0, 0))
        if dx and dy:
            raise ValueError(f"word {i} ({w}) is a diagonal step, which map1 has none of")
        nx, ny = x + dx * length * mag, y + dy * length * mag
        if w >= 0:
            for px in range(min(x, nx), max(x, nx) + 1):
                for py in range(min(y, ny), max(y, ny) + 1):
                    if vx0 <= px <= vx1 and vy0 <= py <= vy1:
                        page[py * xsession.PAGE_WIDTH + px] = colour
        x, y = nx, ny
        i += 1
    return bytes(page)


def terminal_faults(pane):
    """What is wrong with the pane's terminal once zize has ended: typed keys must be echoed, Backspace
    must edit the line (the terminal's own line editing, which dash relies on), and the settings
    must be those from before zize started."""
    faults = []
    pane.line("clear")
    if not pane.wait_for(lambda lines: lines[0] == pane.prompt and not any(lines[1:])):
        return ["the shell did not clear the screen: " + repr(pane.screen())]
    pane.type("echo abcX")
    pane.keys("BSpace")
    pane.type("d")
    if not pane.wait_for(lambda lines: lines[0] == pane.prompt_bytes.decode() + "echo abcd"):
        faults.append(f"the typed line is not echoed and edited: {pane.screen()[0]!r}")
    pane.keys("Enter")
    if not pane.wait_for(lambda lines: lines[1:3] == ["abcd", pane.prompt]):
        faults.append(f"the edited line did not run as 'echo abcd': {pane.screen()[:3]}")
    flags = pane.shell("stty -a").split()
    for flag in ("echo", "icanon", "icrnl", "isig"):
        if flag not in flags:
            faults.append(f"stty -a shows {'-' + flag if '-' + flag in flags else 'no ' + flag}")
    after = pane.shell("stty -g")
    with open(pane.path("before")) as f:
        before = f.read()
    if after != before:
        faults.append(f"stty -g was {before.strip()!r} before zize and is {after.strip()!r} after")
    return faults
