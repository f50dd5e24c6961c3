#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the viewer (installing what is missing) in build/run, a build directory of its own, and
# runs it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DZIZE_TESTS=OFF -DZIZE_BENCH=OFF -DZIZE_FUZZ=OFF \
      -DZIZE_SANITIZE= >/dev/null
cmake --build build/run -j"$(nproc)" --target zize >/dev/null
exec build/run/zize "$@"
