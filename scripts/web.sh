#!/usr/bin/env bash
# Builds the viewer as a web page into build/web/ (index.html, zize.js, zize.wasm: a static site
# any web host can serve) with Debian's Emscripten, installing what is missing. With --serve it
# then serves the folder on localhost (port 8015, or the one given after --serve).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web
# Emscripten's tools run on Node and need Debian's Node modules, wherever node comes from.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release -DZIZE_TESTS=OFF -DZIZE_BENCH=OFF \
        -DZIZE_WEB_OUTPUT="$PWD/build/web" >/dev/null
cmake --build build/web-cmake -j2
echo "Built build/web/"
if [ "${1:-}" = --serve ]; then
    port=${2:-8015}
    echo "Serving build/web/ at http://localhost:$port/ (Ctrl-C stops it)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
