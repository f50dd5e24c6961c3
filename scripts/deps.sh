#!/usr/bin/env bash
# Installs the Debian packages that are missing: "build" for building and running the viewer,
# "test" for the whole test suite as well.
set -euo pipefail

packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev)
# issue 17: the terminal's terminfo entry (libtinfo), and the X library for the display's probe.
packages+=(libncurses-dev libx11-dev)
if [ "${1:-build}" = test ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3 clang libclang-rt-14-dev
               xvfb xauth xdotool x11-utils x11-apps imagemagick tmux procps libx11-6 evilwm groff-base)
fi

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
