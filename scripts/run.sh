#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the viewer (installing what is missing) in build/run, a build directory of its own, and
# runs it in this terminal. Each step says what it does in one line; what the tools print goes to
# build/run.log, which is shown when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=$PWD/build/run.log
: >"$log"
failed() {
    echo "zize: $1 failed; what the tools said (kept in $log):" >&2
    cat "$log" >&2
    exit 1
}
ZIZE_LOG=$log scripts/deps.sh build || failed "installing the packages"
echo "Building zize in build/run"
{
    cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DZIZE_TESTS=OFF -DZIZE_BENCH=OFF -DZIZE_FUZZ=OFF \
          -DZIZE_SANITIZE= &&
    cmake --build build/run -j"$(nproc)" --target zize
} >>"$log" 2>&1 || failed "the build"
echo "Starting build/run/zize"
exec build/run/zize "$@"
