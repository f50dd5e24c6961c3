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

# issue 17: the threads of the program itself under ThreadSanitizer (the reader thread and the window).
echo "== thread sanitizer build (the program and its threads test)"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIZE_SANITIZE=thread -DZIZE_BENCH=OFF >/dev/null
cmake --build build/tsan -j"$jobs" --target zize zize_replay
(cd build/tsan && ctest --output-on-failure -R '^process\.test_fault_threads$')

if [ -x scripts/fuzz.sh ]; then
    echo "== fuzzers"
    scripts/fuzz.sh
fi

if [ -x build/release/bench/zize_bench ]; then
    echo "== benchmarks (one brief run, times not judged)"
    build/release/bench/zize_bench --benchmark_min_time=0.01
fi
