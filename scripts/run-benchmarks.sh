#!/usr/bin/env bash
# Runs every benchmark program once with repeated measurements and prints medians and ratios.
# The machines are shared: compare figures only within one run.
set -euo pipefail
build=${1:-build}
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
