#!/usr/bin/env bash
# Runs each fuzz harness for SECONDS (default 600) from seeds made of the test fixtures, of
# generated fonts and of the inputs of earlier findings (fuzz/regressions/). SECONDS 0 only runs
# those inputs once: a check that gives the same answer on every machine, as CI needs (the
# search itself is not repeatable, since what it tries depends on timing and addresses).
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS]. A finding stops with the crash input saved as
# BUILD_DIR/fuzz-findings/crash-*; the scripts exit non-zero then. Once mended, copy that input
# into fuzz/regressions/ so that it stays mended.
set -euo pipefail
build=${1:?build folder}
seconds=${2:-600}
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$build/fuzz-work"
mkdir -p "$work/reader" "$work/compare" "$build/fuzz-findings"

kwcommit="$build/kwcommit"
cp "$root"/tests/fixtures/*.kernwright "$work/reader/"
"$kwcommit" generate -o "$work/small.kernwright" --glyphs 12 --masters 2 --seed 3 >/dev/null
for seed in 1 2 3; do
  "$kwcommit" generate -o "$work/edited$seed.kernwright" --from "$work/small.kernwright" \
    --edit-percent 40 --edit-seed "$seed" >/dev/null
  cp "$work/edited$seed.kernwright" "$work/reader/"
  # A compare input is the working copy, a NUL byte, then HEAD.
  { cat "$work/edited$seed.kernwright"; printf '\0'; cat "$work/small.kernwright"; } \
    >"$work/compare/pair$seed"
done
cp "$root"/fuzz/regressions/reader/* "$work/reader/" 2>/dev/null || true
cp "$root"/fuzz/regressions/compare/* "$work/compare/"
for fixture in "$root"/tests/fixtures/*.kernwright; do
  { cat "$fixture"; printf '\0'; cat "$fixture"; } >"$work/compare/$(basename "$fixture").pair"
done

if [ "$seconds" = 0 ]; then
  limit=(-runs=0)
else
  limit=(-max_total_time="$seconds")
fi
run() { # harness corpus
  echo "== $1: ${limit[*]}"
  "$build/fuzz/$1" "$work/$2" -seed=1 "${limit[@]}" -max_len=262144 \
    -timeout=30 -rss_limit_mb=4096 -artifact_prefix="$build/fuzz-findings/" -print_final_stats=1 \
    2>"$work/$1.log" || { tail -50 "$work/$1.log"; return 1; }
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$work/$1.log" || true
}
run reader_fuzzer reader
run compare_apply_fuzzer compare
