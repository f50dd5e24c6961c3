#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build/fuzz and runs each one for a bounded time, side by side, starting from the seed corpus in
# fuzz/corpus/<target>/. The corpus grown by a run stays in build/fuzz/corpus/; a failing input is
# written to build/fuzz/artifacts/ and ends the script with a failure.
#
#   ZIZE_FUZZ_SECONDS   how long each target runs (default 75)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${ZIZE_FUZZ_SECONDS:-75}
build=build/fuzz

CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIZE_FUZZ=ON -DZIZE_TESTS=OFF \
    -DZIZE_BENCH=OFF -DZIZE_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j"$(nproc)" --target key_commands_fuzz terminal_decoder_fuzz \
    terminal_answers_fuzz terminal_encoders_fuzz

declare -A max_len=([key_commands]=200 [terminal_decoder]=512 [terminal_answers]=512 [terminal_encoders]=256)
mkdir -p "$build/artifacts"
pids=()
for target in key_commands terminal_decoder terminal_answers terminal_encoders; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    cp fuzz/corpus/"$target"/* "$corpus"/
    dict=()
    [ -f fuzz/"$target".dict ] && dict=(-dict=fuzz/"$target".dict)
    "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=30 \
        -print_final_stats=1 "${dict[@]}" -artifact_prefix="$build/artifacts/$target-" "$corpus" \
        >"$build/$target.log" 2>&1 &
    pids+=($!)
done

status=0
n=0
for target in key_commands terminal_decoder terminal_answers terminal_encoders; do
    if wait "${pids[$n]}"; then result=passed; else result=FAILED; status=1; fi
    n=$((n + 1))
    log="$build/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
    echo "$target: $result, ${runs:-?} executions in ${time:-?} s, ${coverage:-cov: ?} edges," \
         "corpus $(find "$build/corpus/$target" -type f | wc -l) inputs"
    if [ "$result" = FAILED ]; then
        grep -E 'ERROR|runtime error|SUMMARY|^key_commands:|^terminal decoder:|^terminal answers:|^terminal encoders:' "$log" | head -n 20 || true
        ls "$build"/artifacts/"$target"-* 2>/dev/null || true
    fi
done
exit $status
