#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds everything (installing what is missing) and runs every test: the code's form (lint), the
# release build's tests, the Windows build's under wine (scripts/windows.sh), the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzzers for a bounded time, and the benchmarks once, briefly, so that they keep building and
# running. Each build directory is this script's own, configured with every option each time.
# A lint finding fails the run at its end, after the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
# Builds take every core; tests run two at a time unless ZIZE_JOBS says otherwise, as several of
# them measure the program's timing against a real X server.
build_jobs=$(nproc)
jobs=${ZIZE_JOBS:-2}

echo "== lint ($SECONDS s in)"
lint=0
scripts/lint.sh || lint=1

echo "== release build ($SECONDS s in)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZIZE_TESTS=ON -DZIZE_BENCH=ON -DZIZE_FUZZ=OFF \
      -DZIZE_SANITIZE= >/dev/null
cmake --build build/release -j"$build_jobs"
(cd build/release && ctest --output-on-failure -j"$jobs")

echo "== Windows build, its tests under wine ($SECONDS s in)"
scripts/windows.sh --test

echo "== sanitizer build (address, undefined) ($SECONDS s in)"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIZE_TESTS=ON -DZIZE_BENCH=OFF -DZIZE_FUZZ=OFF \
      -DZIZE_SANITIZE=address,undefined >/dev/null
cmake --build build/sanitize -j"$build_jobs"
(cd build/sanitize && ctest --output-on-failure -j"$jobs")

echo "== fuzzers ($SECONDS s in)"
scripts/fuzz.sh

# The program's threads under ThreadSanitizer, through the whole process suite: the reader thread,
# the frame writer, the window, and the signal handlers that run on any of them. The install and
# package tests are left out: they check files, and would build everything under the sanitizer.
echo "== thread sanitizer build, the process tests ($SECONDS s in)"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIZE_TESTS=ON -DZIZE_BENCH=OFF -DZIZE_FUZZ=OFF \
      -DZIZE_SANITIZE=thread >/dev/null
cmake --build build/tsan -j"$build_jobs" --target zize zize_replay
(cd build/tsan && ctest --output-on-failure -j"$jobs" -R '^process\.' -E '^process\.test_(install|release)$')

echo "== benchmarks, one brief run, times not judged ($SECONDS s in)"
build/release/bench/zize_bench --benchmark_min_time=0.01
python3 bench/measure_process.py --keys 400 --idle 0.5 --starts 1 --samples 3 --sizes 640x480

# The package installed on a brand-new Debian 12 made for the run: needs root, and the command that
# makes the fresh system (ZIZE_FRESH_DEBIAN; ZIZE_PACKAGE_TEST=0 leaves this step out).
fresh=${ZIZE_FRESH_DEBIAN:-$PWD/scripts/fresh-debian.sh}
if [ "${ZIZE_PACKAGE_TEST:-1}" = 1 ] && [ "$(id -u)" -eq 0 ] && [ -x "$fresh" ]; then
    echo "== the Debian package on a fresh Debian 12"
    ZIZE_FRESH_DEBIAN=$fresh scripts/test-package.sh
else
    echo "== the Debian package on a fresh Debian 12: left out (needs root and $fresh)"
fi

if [ $lint -ne 0 ]; then
    echo "== lint failed: see its findings at the top ($SECONDS s in)"
    exit 1
fi
echo "== all passed ($SECONDS s in)"
