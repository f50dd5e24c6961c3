# SPDX-License-Identifier: GPL-2.0-or-later
"""`cmake --install`: the binary, the manual page zize(1) and a desktop entry that starts the
program in a terminal, each where it belongs under the prefix."""
import os
import subprocess
import unittest

import xsession
from zize_proc import InstalledTestCase

MISSING = xsession.missing_tools("cmake", "groff")


@unittest.skipIf(MISSING, f"not installed: {', '.join(MISSING)}")
class Install(InstalledTestCase):
    def test_the_installed_binary_is_the_program(self):
        done = subprocess.run([self.path("bin", "zize"), "-x"], stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=10)
        self.assertEqual((done.returncode, done.stdout), (2, b"An invalid option was selected..."))

    def test_manual_page_formats_cleanly_and_tells_the_keys_and_statuses(self):
        page = self.path("share", "man", "man1", "zize.1")
        done = subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou", "-ww", page], capture_output=True, text=True,
                              env={**os.environ, "LC_ALL": "C.UTF-8"})
        self.assertEqual(done.stderr, "", "groff warnings")
        text = done.stdout.replace("\u2010", "-")
        for section in ("NAME", "SYNOPSIS", "KEYS", "WINDOW KEYS", "EXIT STATUS"):
            self.assertIn(f"\n{section}\n", text)
        for words in ("Alt+Enter", "Print Screen", "zize-NNN.png", "Zoom in", "255"):
            self.assertIn(words, text)

    def test_desktop_entry_starts_it_in_a_terminal(self):
        with open(self.path("share", "applications", "zize.desktop"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[0], "[Desktop Entry]")
        entry = dict(line.split("=", 1) for line in lines[1:] if line and not line.startswith("#"))
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], "Zize")
        self.assertEqual(entry["Exec"], "zize")
        self.assertEqual(entry["Terminal"], "true")
        self.assertTrue(entry["Categories"].endswith(";"))


if __name__ == "__main__":
    unittest.main()
