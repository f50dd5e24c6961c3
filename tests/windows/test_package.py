# SPDX-License-Identifier: GPL-2.0-or-later
"""The Windows zip as a user unpacks it: zize.exe with a short README.txt, LICENSE.txt and LIBRARIES.txt
in Windows' line endings and the whole README.md; the libraries it names are the versions apt gives
the Linux build; and zize.exe's resources read back: the icon at every size Windows asks for, the
properties Explorer shows and the manifest.

ZIZE_ZIP names the zip, ZIZE_EXE the zize.exe built, ZIZE_VERSION the project's version, ZIZE_LIBRARIES_FILE
the libraries' list the build was given and ZIZE_LINKED ("|" between them) where it found each library."""
import os
import re
import shutil
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import pe_resources as pe

ZIP = os.environ.get("ZIZE_ZIP", "build/windows/zize-1.0.0-windows-x86_64.zip")
EXE = os.environ.get("ZIZE_EXE", "build/windows/zize.exe")
VERSION = os.environ.get("ZIZE_VERSION", "1.0.0")
# The libraries' list the build put in the zip, and where it found each library.
LIBRARIES_FILE = os.environ.get("ZIZE_LIBRARIES_FILE")
LINKED = [path for path in os.environ.get("ZIZE_LINKED", "").split("|") if path]
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The Linux build's -dev package of each library's Debian source.
DEV_PACKAGES = {"libsdl2": "libsdl2-dev", "zlib": "zlib1g-dev", "libpng1.6": "libpng-dev"}
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def candidate(package):
    """The version apt would install of `package`."""
    policy = subprocess.run(["apt-cache", "policy", package], capture_output=True, text=True, check=True).stdout
    found = re.search(r"^\s*Candidate:\s*(\S+)", policy, re.M)
    return found.group(1) if found else None


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with zipfile.ZipFile(ZIP) as archive:
            # CPack puts everything in one folder named after the zip.
            cls.files = {name.split("/", 1)[1]: archive.read(name) for name in archive.namelist()
                         if not name.endswith("/")}

    def test_what_the_zip_holds(self):
        self.assertEqual(sorted(self.files), ["LIBRARIES.txt", "LICENSE.txt", "README.md", "README.txt", "zize.exe"])
        with open(EXE, "rb") as built:
            self.assertEqual(self.files["zize.exe"], built.read())
        with open(os.path.join(ROOT, "README.md"), "rb") as readme:
            self.assertEqual(self.files["README.md"], readme.read())
        with open(os.path.join(ROOT, "LICENSE"), "rb") as licence:
            self.assertEqual(self.files["LICENSE.txt"], licence.read().replace(b"\n", b"\r\n"))

    def test_texts_have_windows_line_endings(self):
        for name in ("README.txt", "LICENSE.txt", "LIBRARIES.txt"):
            with self.subTest(name):
                text = self.files[name]
                self.assertTrue(text.endswith(b"\r\n"))
                self.assertNotRegex(text, rb"[^\r]\n|\r[^\n]", "a line end that is not CRLF")
        self.assertIn(f"Zize {VERSION} for Windows".encode(), self.files["README.txt"])

    @unittest.skipIf(not LIBRARIES_FILE, "no ZIZE_LIBRARIES_FILE")
    def test_the_libraries_named_are_those_linked(self):
        # Where the build found each library, in the folder of the libraries the file names.
        with open(LIBRARIES_FILE, "rb") as f:
            self.assertEqual(self.files["LIBRARIES.txt"], f.read())
        for path in LINKED:
            self.assertTrue(path.startswith(os.path.dirname(LIBRARIES_FILE) + "/"), f"{path} is another build's")

    @unittest.skipIf(not shutil.which("apt-cache"), "no apt-cache")
    def test_the_libraries_are_the_versions_apt_gives_the_linux_build(self):
        listed = dict(re.findall(r"^(\S+) +(\d\S*) ", self.files["LIBRARIES.txt"].decode(), re.M))
        self.assertEqual(sorted(listed), sorted(DEV_PACKAGES))
        for source, package in DEV_PACKAGES.items():
            with self.subTest(source):
                self.assertEqual(listed[source], candidate(package), f"apt gives another {package}")


class Resources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(EXE, "rb") as f:
            cls.found = pe.resources(f.read())

    def one(self, kind):
        of_kind = pe.of_type(self.found, kind)
        self.assertEqual(list(of_kind), [1], f"resources of type {kind}")
        return of_kind[1]

    def test_the_icon_at_every_size(self):
        images = pe.icon_group(self.found, self.one(pe.RT_GROUP_ICON))
        self.assertEqual([width for width, _, _ in images], ICON_SIZES)
        for width, height, image in images:
            with self.subTest(width):
                self.assertEqual(width, height)
                with open(os.path.join(ROOT, "docs", "icons", f"zize-{width}.png"), "rb") as png:
                    self.assertEqual(image, png.read())

    def test_the_properties(self):
        file_version, product_version, strings = pe.version_info(self.one(pe.RT_VERSION))
        numbers = tuple(int(part) for part in VERSION.split(".")) + (0,)
        self.assertEqual(file_version, numbers)
        self.assertEqual(product_version, numbers)
        self.assertEqual(strings["ProductName"], "Zize")
        self.assertEqual(strings["FileVersion"], VERSION)
        self.assertEqual(strings["ProductVersion"], VERSION)
        self.assertEqual(strings["OriginalFilename"], "zize.exe")
        self.assertIn("map", strings["FileDescription"])
        self.assertIn("zize developers", strings["LegalCopyright"])

    def test_the_manifest(self):
        manifest = ElementTree.fromstring(self.one(pe.RT_MANIFEST))
        names = {"asm": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
                 "compat": "urn:schemas-microsoft-com:compatibility.v1",
                 "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                 "ws2019": "http://schemas.microsoft.com/SMI/2019/WindowsSettings"}
        settings = "v3:application/v3:windowsSettings/"
        self.assertEqual(manifest.findtext(settings + "ws2016:dpiAwareness", namespaces=names), "PerMonitorV2")
        self.assertEqual(manifest.findtext(settings + "ws2019:activeCodePage", namespaces=names), "UTF-8")
        supported = manifest.findall("compat:compatibility/compat:application/compat:supportedOS", names)
        self.assertIn(WINDOWS_10, [system.get("Id") for system in supported])
        identity = manifest.find("asm:assemblyIdentity", names)
        self.assertEqual(identity.get("version"), VERSION + ".0")


if __name__ == "__main__":
    unittest.main()
