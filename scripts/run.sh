#!/usr/bin/env bash
# Builds the viewer (installing what is missing) and runs it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZIZE_TESTS=OFF -DZIZE_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target zize >/dev/null
exec build/release/zize "$@"
