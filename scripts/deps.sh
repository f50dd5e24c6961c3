#!/usr/bin/env bash
# Installs the Debian packages that are missing: "build" for building and running the viewer,
# "test" for the whole test suite as well, "web" for building the web page (scripts/web.sh).
set -euo pipefail

packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev)
if [ "${1:-build}" = test ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3 clang libclang-rt-14-dev
               xvfb xauth xdotool x11-utils x11-apps imagemagick tmux procps libx11-6 evilwm groff-base)
fi
# --- web page (scripts/web.sh) and its tests in a real browser ---
if [ "${1:-build}" = web ] || [ "${1:-build}" = test ]; then
    packages+=(emscripten python3)
fi
if [ "${1:-build}" = test ]; then
    packages+=(chromium)
    # Node and npm from Debian, unless the machine has a node of its own (whose package may ship npm).
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi
# --- end of the web block ---

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
