#!/usr/bin/env bash
# Builds the tests and the fuzz harnesses with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, then each harness for FUZZ_SECONDS (default 60).
# Usage: scripts/sanitize.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
./scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKW_SANITIZE=ON -DKW_BUILD_FUZZ=ON -DKW_BUILD_BENCH=OFF -DKW_BUILD_UI=OFF
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$build" && ctest --output-on-failure -j "$(nproc)")
./scripts/fuzz.sh "$build" "${FUZZ_SECONDS:-60}"
