"""A private X server for tests: Xvfb on a free display number, and what a person sees in it."""
import os
import select
import shutil
import struct
import subprocess
import time
import unittest

IN_CI = bool(os.environ.get("CI"))


def missing_tools(*tools):
    """The tools of `tools` that are not installed; in CI a missing tool is a failure, not a skip."""
    missing = [t for t in tools if shutil.which(t) is None]
    if missing and IN_CI:
        raise RuntimeError("CI must have these tools installed: " + ", ".join(missing))
    return missing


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
        number = b""
        try:
            end = time.monotonic() + 15
            while not number.endswith(b"\n") and time.monotonic() < end:
                ready, _, _ = select.select([read], [], [], max(0.0, end - time.monotonic()))
                chunk = os.read(read, 16) if ready else b""
                if not chunk:
                    break
                number += chunk
        finally:
            os.close(read)
        if not number.strip().isdigit():
            proc.kill()
            proc.wait()
            raise RuntimeError("Xvfb did not start")
        self.proc, self.display = proc, f":{int(number)}"
        self._wait_ready()
        return self

    def _wait_ready(self):
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if subprocess.run(["xdpyinfo"], env=self.env(), capture_output=True).returncode == 0:
                return
            time.sleep(0.05)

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

    def xdotool(self, *args, check=True):
        done = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True)
        if check and done.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout.strip()

    def find_window(self, name="Zize", seconds=10):
        """The id of the visible window titled `name`, or None when none appears in time."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                  env=self.env(), capture_output=True, text=True)
            ids = done.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.05)
        return None

    def window_geometry(self, window):
        out = subprocess.run(["xwininfo", "-id", window], env=self.env(), capture_output=True, text=True).stdout
        fields = {}
        for line in out.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                fields[key.strip()] = value.strip()
        return int(fields["Width"]), int(fields["Height"])

    def capture(self, window):
        """The window's pixels: (width, height, rows of (r, g, b) tuples)."""
        data = subprocess.run(["xwd", "-id", window, "-silent"], env=self.env(), capture_output=True,
                              check=True).stdout
        return parse_xwd(data)

    def type_keys(self, window, *keys, delay_ms=20):
        self.xdotool("windowactivate", "--sync", window, check=False)
        self.xdotool("windowfocus", "--sync", window, check=False)
        self.xdotool("key", "--delay", str(delay_ms), *keys)


class XvfbTestCase(unittest.TestCase):
    """Tests sharing one private X server, started for the class and stopped after it: self.x."""

    @classmethod
    def setUpClass(cls):
        cls.x = Xvfb().start()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()


def parse_xwd(data):
    """Reads an XWD dump of a 24-bit TrueColor window (as Xvfb gives): width, height, RGB rows."""
    header = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = header[0:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    ncolors = header[19]
    if bits_per_pixel != 32:
        raise ValueError(f"unexpected XWD pixel size {bits_per_pixel} (depth {depth})")
    offset = header_size + 12 * ncolors
    fmt = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        start = offset + y * bytes_per_line
        values = struct.unpack_from(f"{fmt}{width}I", data, start)
        rows.append([((v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs) for v in values])
    return width, height, rows


EGA_PALETTE = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
               (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
               (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
               (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
PAGE_WIDTH, PAGE_HEIGHT = 640, 350


def letterbox(width, height):
    """The largest 4:3 rectangle centred in width x height: (x, y, w, h)."""
    if width * 3 <= height * 4:
        w, h = width, width * 3 // 4
    else:
        w, h = height * 4 // 3, height
    return (width - w) // 2, (height - h) // 2, w, h


def page_from_capture(width, height, rows):
    """The page the window shows, read at each page pixel's centre: 640 x 350 colour indices
    (255 where the window's colour is none of the 16)."""
    x0, y0, w, h = letterbox(width, height)
    index = {rgb: n for n, rgb in enumerate(EGA_PALETTE)}
    columns = [x0 + (2 * px + 1) * w // (2 * PAGE_WIDTH) for px in range(PAGE_WIDTH)]
    out = bytearray(PAGE_WIDTH * PAGE_HEIGHT)
    for py in range(PAGE_HEIGHT):
        row = rows[y0 + (2 * py + 1) * h // (2 * PAGE_HEIGHT)]
        base = py * PAGE_WIDTH
        for px, wx in enumerate(columns):
            out[base + px] = index.get(row[wx], 255)
    return bytes(out)


def replay(codes):
    """The visual page after the start-up and the key codes `codes`, drawn in memory."""
    done = subprocess.run([os.environ.get("ZIZE_REPLAY", "build/release/tests/zize_replay")], input=bytes(codes),
                          capture_output=True, check=True)
    return done.stdout


def describe_difference(got, want):
    """Where two pages differ, for a failure message."""
    diffs = [n for n in range(len(want)) if got[n] != want[n]]
    if not diffs:
        return "same"
    n = diffs[0]
    return (f"{len(diffs)} pixels differ, the first at ({n % PAGE_WIDTH}, {n // PAGE_WIDTH}): "
            f"{got[n]} instead of {want[n]}")
