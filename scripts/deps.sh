#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that are missing: "build" for building and running the viewer,
# "package" for making its Debian package as well, "test" for the whole test suite, "web" for
# building the web page (scripts/web.sh), "windows" for building it for Windows (scripts/windows.sh).
set -euo pipefail

packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev)
# The picture in the terminal: terminfo's control strings (libtinfo, with its headers).
packages+=(libncurses-dev)
# The window asks the X server about its extensions itself (libX11).
packages+=(libx11-dev)
# It watches a Wayland compositor through a connection of its own (libwayland-client).
packages+=(libwayland-dev)
if [ "${1:-build}" = test ]; then
    # Compilers and libraries of the tests, benchmarks and fuzzers; the tools the process tests run
    # (X server, window manager, terminal, install check, a small tmpfs); the linters.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3 clang libclang-rt-dev
               xvfb xauth xdotool x11-utils x11-apps imagemagick tmux procps libx11-6 evilwm groff-base mount
               clang-format shellcheck flake8)
    # The picture in the terminal: the terminals and multiplexers it is tested in (GNU screen, with
    # tmux above), a sixel decoder, and script(1).
    packages+=(xterm kitty mlterm screen libsixel-bin bsdutils)
    # bench/measure_process.py builds bench/key_to_pixels.c, which reads the window with XShm and types with XTest,
    # and counts the system calls of a key with strace.
    packages+=(libxext-dev libxtst-dev strace)
    # The window on a Wayland display: weston (its X11 backend, inside Xvfb).
    packages+=(weston)
fi
# Making the Debian package and checking it, its manual page, desktop entry and metainfo, and the
# console font the 8 x 8 characters are taken from.
if [ "${1:-build}" = test ] || [ "${1:-build}" = package ]; then
    packages+=(dpkg-dev file lintian appstream desktop-file-utils man-db console-setup-linux)
fi
# --- web page (scripts/web.sh) and its tests in a real browser ---
if [ "${1:-build}" = web ] || [ "${1:-build}" = test ]; then
    # esbuild minifies the page's scripts and style sheet.
    packages+=(emscripten python3 esbuild)
fi
if [ "${1:-build}" = test ]; then
    # The page is tested in both browsers Debian has.
    packages+=(chromium firefox-esr)
    # Node and npm from Debian, unless the machine has a node of its own (whose package may ship npm).
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi
# --- end of the web block ---
# --- Windows (scripts/windows.sh): mingw-w64 with its posix threads, apt-get source's unpacking,
# the GoogleTest source for the unit tests, and wine to run them and the program ---
if [ "${1:-build}" = windows ] || [ "${1:-build}" = test ]; then
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev googletest wine wine64 fonts-wine)
fi
# --- end of the Windows block ---

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
# apt's and dpkg's progress goes to ZIZE_LOG when it names a file (scripts/run.sh keeps it there).
log=${ZIZE_LOG:-/dev/stdout}
{
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
} >>"$log" 2>&1
