# SPDX-License-Identifier: GPL-2.0-or-later
"""Print Screen: the visual page saved as zize-NNN.png in the current directory, equal pixel for pixel
to what the window shows, with the 4:3 pixel shape recorded; the first free number, no file ever
replaced, no key code for the program; a directory that cannot be written gives one line on
standard error and changes nothing else. The window's title says for two seconds what became of it;
Shift+Print Screen saves the picture at 1280 x 960 in square pixels."""
import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import zlib
from fractions import Fraction

import xsession
from xsession import PAGE_HEIGHT, PAGE_WIDTH, WAIT, WINDOW_TOOLS, assert_shows
from zize_proc import F1, PtyRun, as_user, wait_until

MISSING = xsession.missing_tools(*WINDOW_TOOLS)
NOT_OURS = b"a file that was here before"


def read_png(data):
    """The chunks of a PNG file as {name: [payload, ...]}, checking the signature and each CRC."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    chunks, at = {}, 8
    while at < len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        payload = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(name + payload) != crc:
            raise ValueError(f"bad CRC in {name}")
        chunks.setdefault(name.decode("ascii"), []).append(payload)
        at += 12 + length
    return chunks


def unfilter(raw, stride, bpp):
    """The scanlines of a non-interlaced PNG image with each row's filter undone."""
    rows, previous, at = [], bytearray(stride), 0
    while at < len(raw):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return rows


def decode(data):
    """(width, height, pixels as (r, g, b) row by row, (pixels per unit x, y, unit)) of a palette or
    RGB PNG file."""
    chunks = read_png(data)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks["IHDR"][0])
    if interlace:
        raise ValueError("interlaced")
    raw = zlib.decompress(b"".join(chunks["IDAT"]))
    if colour == 3:
        plte = chunks["PLTE"][0]
        palette = [tuple(plte[i:i + 3]) for i in range(0, len(plte), 3)]
        per_byte = 8 // depth
        rows = unfilter(raw, (width + per_byte - 1) // per_byte, 1)
        pixels = []
        for line in rows:
            for x in range(width):
                byte = line[x // per_byte]
                shift = 8 - depth * (x % per_byte + 1)
                pixels.append(palette[(byte >> shift) & ((1 << depth) - 1)])
    elif colour == 2 and depth == 8:
        rows = unfilter(raw, width * 3, 3)
        pixels = [tuple(line[i:i + 3]) for line in rows for i in range(0, width * 3, 3)]
    else:
        raise ValueError(f"colour type {colour} at depth {depth}")
    physical = struct.unpack(">IIB", chunks["pHYs"][0]) if "pHYs" in chunks else None
    return width, height, pixels, physical


def page_colours(page):
    return [xsession.EGA_PALETTE[n] for n in page]


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class PrintScreen(unittest.TestCase):
    def setUp(self):
        self.x = xsession.Xvfb().start()
        self.addCleanup(self.x.stop)
        self.dir = tempfile.mkdtemp(prefix="zize-shots-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def start(self, directory, user=None):
        env = self.x.env()
        wrapper = ()
        if user is not None:
            wrapper, env = as_user(user, env)
        run = PtyRun(env=env, cwd=directory, wrapper=wrapper)
        self.addCleanup(run.close)
        window = run.open_window(self.x)
        assert_shows(self, self.x, window, [], what="the first picture")
        return run, window

    def wait_for_file(self, name):
        path = os.path.join(self.dir, name)
        if not wait_until(lambda: os.path.exists(path), WAIT):
            self.fail(f"{name} was not written; the directory holds {sorted(os.listdir(self.dir))}")
        time.sleep(0.2)  # written in one go; give it time to be closed
        with open(path, "rb") as f:
            return f.read()

    def assert_png_is(self, data, codes, what):
        width, height, pixels, physical = decode(data)
        self.assertEqual((width, height), (PAGE_WIDTH, PAGE_HEIGHT), what)
        want = page_colours(xsession.replay(codes))
        differ = [n for n in range(len(want)) if pixels[n] != want[n]]
        self.assertFalse(differ, f"{what}: {len(differ)} pixels differ, the first at "
                                 f"{(differ[0] % PAGE_WIDTH, differ[0] // PAGE_WIDTH) if differ else None}")
        self.assertLessEqual(set(pixels), set(xsession.EGA_PALETTE), what)
        self.assertIsNotNone(physical, f"{what}: no pHYs chunk")
        across, down, _ = physical
        # On the 4:3 screen a pixel is 3/350 of its height tall and 4/640 of its width wide, so a unit
        # holds fewer pixels down than across, by that ratio.
        self.assertEqual(Fraction(across, down), Fraction(3, 350) / Fraction(4, 640), f"{what}: pixel shape")

    def title_says(self, window, want):
        """Waits until the window's title is `want` (a str, or a function of the title); the last title read."""
        seen = []

        def says():
            seen.append(self.x.window_title(window))
            return want(seen[-1]) if callable(want) else seen[-1] == want
        wait_until(says, WAIT)
        return seen[-1]

    def test_the_title_says_what_was_saved_and_shift_saves_it_for_sharing(self):
        run, window = self.start(self.dir)
        self.x.type_keys(window, "Print")
        self.wait_for_file("zize-001.png")
        self.assertEqual(self.title_says(window, "Zize \u2014 saved zize-001.png"), "Zize \u2014 saved zize-001.png")
        said = time.monotonic()
        self.assertEqual(self.title_says(window, "Zize"), "Zize", "the title is the program's own again")
        self.assertGreater(time.monotonic() - said, 1.5, "the title said what was saved for two seconds")

        self.x.type_keys(window, "shift+Print")
        width, height, pixels, physical = decode(self.wait_for_file("zize-002.png"))
        self.assertEqual((width, height), (1280, 960))
        self.assertEqual(physical, (1, 1, 0), "square pixels")
        colours = page_colours(xsession.replay([]))
        want = [colours[(2 * y + 1) * PAGE_HEIGHT // 1920 * PAGE_WIDTH + x // 2]
                for y in range(960) for x in range(1280)]
        differ = [n for n in range(len(want)) if pixels[n] != want[n]]
        self.assertFalse(differ, f"{len(differ)} pixels differ from the page enlarged, the first at "
                                 f"{(differ[0] % 1280, differ[0] // 1280) if differ else None}")
        self.assertEqual(self.title_says(window, "Zize \u2014 saved zize-002.png"), "Zize \u2014 saved zize-002.png")
        assert_shows(self, self.x, window, [], what="Shift+Print Screen is no key code either")
        self.x.type_keys(window, "Escape")
        self.assertEqual(run.wait(), 0)

    def test_each_press_saves_the_page_under_the_first_free_number(self):
        for name in ("zize-001.png", "zize-003.png"):
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(NOT_OURS)
        run, window = self.start(self.dir)
        self.x.type_keys(window, "F1")
        assert_shows(self, self.x, window, F1, what="the help box")
        self.x.type_keys(window, "Print")
        self.assert_png_is(self.wait_for_file("zize-002.png"), F1, "the first file, with the help box")
        assert_shows(self, self.x, window, F1, what="Print Screen is no key code: the help box stays")

        self.x.type_keys(window, "x", "plus", "plus", "Print")
        self.assert_png_is(self.wait_for_file("zize-004.png"), F1 + [ord("x"), 43, 43], "the second file, zoomed")
        for name in ("zize-001.png", "zize-003.png"):
            with open(os.path.join(self.dir, name), "rb") as f:
                self.assertEqual(f.read(), NOT_OURS, f"{name} is left as it was")
        self.assertEqual(sorted(os.listdir(self.dir)), [f"zize-00{n}.png" for n in (1, 2, 3, 4)])
        self.assertNotIn(b"zize:", run.output, "saving writes nothing on the terminal")

    def assert_failure_changes_nothing(self, run, window, directory, reason):
        before = sorted(os.listdir(directory))
        self.x.type_keys(window, "F1")
        assert_shows(self, self.x, window, F1, what="the help box")
        shown = run.output
        self.x.type_keys(window, "Print")
        run.read_until(b"\n", start=len(shown), seconds=WAIT)
        run.read_for(0.5)
        line = run.output[len(shown):]
        self.assertRegex(line, rb"^zize: [^\r\n]*zize-001\.png[^\r\n]*" + reason + rb"[^\r\n]*\r\n$",
                         "one line on standard error")
        self.assertEqual(sorted(os.listdir(directory)), before, "no file is left behind")
        title = self.title_says(window, lambda t: reason.decode() in t)
        self.assertRegex(title, "^Zize \u2014 cannot save the screen as [^ ]*zize-001.png: " + reason.decode(),
                         "the title says why nothing was saved")
        assert_shows(self, self.x, window, F1, what="the help box stays: no key code")
        self.x.type_keys(window, "Escape")
        self.assertEqual(run.wait(), 0, "the program went on and ended as usual")

    def test_a_directory_that_cannot_be_written(self):
        os.chmod(self.dir, 0o555)
        self.addCleanup(os.chmod, self.dir, 0o755)
        user = None
        if os.geteuid() == 0:
            # Root writes in any directory: the program runs as nobody.
            self.assertFalse(xsession.missing_tools("setpriv"), "setpriv is needed to run as nobody")
            user = 65534
        run, window = self.start(self.dir, user)
        self.assert_failure_changes_nothing(run, window, self.dir, rb"Permission denied")

    def test_a_full_disk(self):
        full = os.path.join(self.dir, "full")
        os.mkdir(full)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", full],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            if xsession.IN_CI:
                self.fail(f"CI must be able to mount a small tmpfs: {mounted.stderr.strip()}")
            self.skipTest(f"cannot mount a small tmpfs here: {mounted.stderr.strip()}")
        self.addCleanup(subprocess.run, ["umount", "-l", full], capture_output=True)
        filler = os.open(os.path.join(full, "filler"), os.O_WRONLY | os.O_CREAT)
        for block in (4096, 1):
            try:
                while os.write(filler, b"\0" * block):
                    pass
            except OSError:
                pass
        os.close(filler)
        run, window = self.start(full)
        self.assert_failure_changes_nothing(run, window, full, rb"No space left on device")


if __name__ == "__main__":
    unittest.main()
