#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs every one, then
# builds the fuzz harnesses with clang (libFuzzer) and runs each for FUZZ_SECONDS (default 0: its
# seeds and the inputs of earlier findings once). -O1 with line tables only keeps the two builds
# quick while reports still name the lines; assertions stay on.
# The tests use the compiler of the main build, so that they see the same program; libFuzzer
# needs clang. Usage: scripts/sanitize.sh [BUILD_DIR_PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-build-sanitize}
./scripts/install-deps.sh
jobs=$(nproc)

flags="-O1 -g1"
cmake -S . -B "$prefix" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$flags" -DKW_SANITIZE=ON \
  -DKW_BUILD_BENCH=OFF -DKW_BUILD_UI=OFF
cmake --build "$prefix" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt"
(cd "$prefix" && ctest --output-on-failure -j "$jobs")

CC=clang CXX=clang++ cmake -S . -B "$prefix-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$flags" \
  -DKW_SANITIZE=ON -DKW_BUILD_FUZZ=ON -DKW_BUILD_TESTS=OFF -DKW_BUILD_BENCH=OFF -DKW_BUILD_UI=OFF
cmake --build "$prefix-fuzz" -j "$jobs"
./scripts/fuzz.sh "$prefix-fuzz" "${FUZZ_SECONDS:-0}"
