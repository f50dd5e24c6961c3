# SPDX-License-Identifier: GPL-2.0-or-later
"""What a release holds beside the binary, checked with Debian's own tools: the manual page with
this version in its footer, the desktop entry and its icon in the hicolor theme, the AppStream
metainfo, and the Debian package that CPack makes of the build (lintian, the dependencies
dpkg-shlibdeps found). The window's class is the one the desktop entry names."""
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

import xsession
from zize_proc import BIN, SOURCE, InstalledTestCase, PtyRun

BUILD = os.path.dirname(os.path.abspath(BIN))
MISSING = xsession.missing_tools("cmake", "cpack", "man", "appstreamcli", "desktop-file-validate", "lintian",
                                 "dpkg-deb", "readelf", "Xvfb", "xprop", "xdotool")


def version():
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", f.read(), re.M).group(1)


def built_for_release():
    """Whether the build is a release build, hardened as the distribution hardens its packages (the
    sanitizer builds are not)."""
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
        return re.search(r"^CMAKE_BUILD_TYPE:\w+=Release$", f.read(), re.M) is not None


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class Installed(InstalledTestCase):
    def path(self, *parts):
        return super().path("share", *parts)

    def test_the_version_is_1_0_0_and_stands_in_the_manual_page_footer(self):
        self.assertEqual(version(), "1.0.0")
        done = run("man", "--warnings", "-l", self.path("man", "man1", "zize.1"),
                   env={**os.environ, "LC_ALL": "C.UTF-8", "MANWIDTH": "80", "MAN_KEEP_FORMATTING": ""})
        self.assertEqual(done.stderr, "", "man warnings")
        footer = done.stdout.rstrip().splitlines()[-1]
        self.assertRegex(footer, r"^zize 1\.0\.0 +\d{4}-\d{2}-\d{2} +ZIZE\(1\)$")
        text = done.stdout.replace("\u2010", "-")
        for section in ("FILES", "ENVIRONMENT", "NOTES", "SEE ALSO"):
            self.assertIn(f"\n{section}\n", text)
        for words in ("zize-NNN.png", "DISPLAY", "SDL_VIDEODRIVER", "16-bit", "hidden page"):
            self.assertIn(words, re.sub(r"\s+", " ", text))

    def test_desktop_entry_is_valid_and_names_the_icon_and_the_window_class(self):
        entry_path = self.path("applications", "zize.desktop")
        done = run("desktop-file-validate", entry_path)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
        with open(entry_path, encoding="utf-8") as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines()[1:] if "=" in line)
        self.assertEqual((entry["Icon"], entry["StartupWMClass"]), ("zize", "zize"))
        for size in (64, 128, 256):
            with open(self.path("icons", "hicolor", f"{size}x{size}", "apps", "zize.png"), "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), (size, size))

    def valid_metainfo(self, path):
        """The metainfo's text, once appstreamcli has found it valid."""
        done = run("appstreamcli", "validate", "--no-net", "--no-color", path)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        with open(path, encoding="utf-8") as f:
            return f.read()

    def test_metainfo_is_valid_and_tells_the_release_and_the_licence(self):
        text = self.valid_metainfo(self.path("metainfo", "io.github.zize.Zize.metainfo.xml"))
        self.assertIn('<release version="1.0.0"', text)
        self.assertIn("<project_license>GPL-2.0-or-later</project_license>", text)
        self.assertIn("<launchable type=\"desktop-id\">zize.desktop</launchable>", text)

    def test_metainfo_with_the_published_addresses_lists_the_screenshot(self):
        source = str(SOURCE)
        with tempfile.TemporaryDirectory() as out:
            path = os.path.join(out, "io.github.zize.Zize.metainfo.xml")
            template = os.path.join(source, "docs", "io.github.zize.Zize.metainfo.xml.in")
            done = run("cmake", "-DZIZE_METAINFO_IN=" + template, "-DZIZE_METAINFO_OUT=" + path,
                       "-DPROJECT_VERSION=1.0.0", "-DZIZE_RELEASE_DATE=2026-12-24",
                       "-DZIZE_HOMEPAGE_URL=https://example.org/zize",
                       "-DZIZE_SCREENSHOT_URL=https://example.org/zize/zize.png",
                       "-P", os.path.join(source, "cmake", "Metainfo.cmake"))
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            text = self.valid_metainfo(path)
        self.assertIn('<url type="homepage">https://example.org/zize</url>', text)
        self.assertIn(">https://example.org/zize/zize.png</image>", text)

    def test_the_window_has_the_class_the_desktop_entry_names(self):
        with xsession.Xvfb() as x, PtyRun(env=x.env()) as program:
            window = program.open_window(x)
            done = run("xprop", "-id", window, "WM_CLASS", env=x.env())
            self.assertEqual(done.stdout.strip(), 'WM_CLASS(STRING) = "zize", "zize"')
            program.send(b"\x1b")
            self.assertEqual(program.wait(), 0)


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="zize-deb-")
        done = run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.out)
        debs = [n for n in os.listdir(cls.out) if n.endswith(".deb")]
        if done.returncode != 0 or len(debs) != 1:
            raise AssertionError(f"cpack failed: {done.stdout}{done.stderr}")
        cls.deb = os.path.join(cls.out, debs[0])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, True)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).stdout.strip()

    def test_named_and_versioned_as_Debian_names_it(self):
        arch = run("dpkg", "--print-architecture").stdout.strip()
        self.assertEqual(os.path.basename(self.deb), f"zize_1.0.0_{arch}.deb")
        self.assertEqual((self.field("Package"), self.field("Version")), ("zize", "1.0.0"))

    def test_dependencies_are_the_libraries_the_binary_links(self):
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        for library in ("libc6", "libsdl2-2.0-0", "libpng16-16", "libstdc++6"):
            self.assertIn(library, depends)

    def test_lintian_finds_nothing(self):
        # Of a release build, the informational tags too: among them, those of a binary built
        # without the hardening.
        shown = ["--display-info"] if built_for_release() else []
        done = run("lintian", "--pedantic", *shown, "--fail-on", "error,warning,info,pedantic", self.deb)
        tags = [line for line in done.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
        self.assertEqual((done.returncode, tags), (0, []), done.stderr)

    def test_the_binary_has_the_distribution_hardening(self):
        if not built_for_release():
            self.skipTest("not a release build")
        extracted = os.path.join(self.out, "extracted")
        run("dpkg-deb", "-x", self.deb, extracted)
        binary = os.path.join(extracted, "usr", "bin", "zize")
        dynamic = run("readelf", "--dynamic", binary).stdout
        self.assertTrue(re.search(r"\(FLAGS\) +BIND_NOW", dynamic), "relocations resolved at start")
        self.assertIn("GNU_RELRO", run("readelf", "--program-headers", binary).stdout, "and then read-only")
        imported = run("readelf", "--dyn-syms", "--wide", binary).stdout
        symbols = set(re.findall(r"\b(__\w+_chk|__stack_chk_fail)\b", imported))
        self.assertIn("__stack_chk_fail", symbols, "a stack protector")
        self.assertTrue(symbols - {"__stack_chk_fail"}, "checked string and memory functions")

    def test_holds_the_release_files_where_Debian_keeps_them(self):
        listing = run("dpkg-deb", "-c", self.deb).stdout
        files = {line.split()[-1].lstrip(".") for line in listing.splitlines() if not line.startswith("d")}
        self.assertEqual(files, {
            "/usr/bin/zize", "/usr/share/man/man1/zize.1.gz", "/usr/share/applications/zize.desktop",
            "/usr/share/metainfo/io.github.zize.Zize.metainfo.xml", "/usr/share/doc/zize/copyright",
            "/usr/share/doc/zize/changelog.gz", "/usr/share/icons/hicolor/64x64/apps/zize.png",
            "/usr/share/icons/hicolor/128x128/apps/zize.png", "/usr/share/icons/hicolor/256x256/apps/zize.png"})


if __name__ == "__main__":
    unittest.main()
