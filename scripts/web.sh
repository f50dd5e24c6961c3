#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the viewer as a web page with Debian's Emscripten, installing what is missing: index.html,
# the program, the page's script, style sheet, icons, manifest and service worker in build/web/ (or
# the folder after --out), a static site any web host can serve. With --serve it then serves the
# folder on localhost (port 8015, or the one given after --serve), where the service worker may run,
# under the page's Content-Security-Policy.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$PWD/build/web
serve=""
port=8015
while [ $# -gt 0 ]; do
    case $1 in
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --serve) serve=yes; shift; if [[ ${1:-} =~ ^[0-9]+$ ]]; then port=$1; shift; fi ;;
    *) echo "usage: scripts/web.sh [--out DIR] [--serve [PORT]]" >&2; exit 2 ;;
    esac
done
scripts/deps.sh web
# Emscripten's tools run on Node and need Debian's Node modules, wherever node comes from.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$out-cmake" -DCMAKE_BUILD_TYPE=Release -DZIZE_TESTS=OFF -DZIZE_BENCH=OFF \
        -DZIZE_WEB_OUTPUT="$out" >/dev/null
cmake --build "$out-cmake" -j2
echo "Built $out/"
if [ -n "$serve" ]; then
    # With the page's Content-Security-Policy, as a web host should send it.
    exec python3 src/platform/web/serve_site.py "$out" "$port"
fi
