#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test: the release build, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzers for a bounded time, and
# the benchmarks once, briefly, so that they keep building and running.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

echo "== release build"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$jobs"
(cd build/release && ctest --output-on-failure -j"$jobs")

echo "== sanitizer build (address, undefined)"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIZE_SANITIZE=address,undefined \
      -DZIZE_BENCH=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"
(cd build/sanitize && ctest --output-on-failure -j"$jobs")

if [ -x scripts/fuzz.sh ]; then
    echo "== fuzzers"
    scripts/fuzz.sh
fi

if [ -x build/release/bench/zize_bench ]; then
    echo "== benchmarks (one brief run, times not judged)"
    build/release/bench/zize_bench --benchmark_min_time=0.01
fi

# The package installed on a brand-new Debian 12 made for the run: needs root, and the command that
# makes the fresh system (ZIZE_FRESH_DEBIAN; ZIZE_PACKAGE_TEST=0 leaves this step out).
fresh=${ZIZE_FRESH_DEBIAN:-$PWD/../shared/tools/fresh-machine}
if [ "${ZIZE_PACKAGE_TEST:-1}" = 1 ] && [ "$(id -u)" -eq 0 ] && [ -x "$fresh" ]; then
    echo "== the Debian package on a fresh Debian 12"
    ZIZE_FRESH_DEBIAN=$fresh scripts/test-package.sh
else
    echo "== the Debian package on a fresh Debian 12: left out (needs root and $fresh)"
fi
