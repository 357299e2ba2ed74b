#!/usr/bin/env bash
# Pictures of the window for review: a fresh demo repository, the window driven through a few
# states (opened, loading, a file selected, rows ticked, search, a glyph's detail rows, feature
# code compared side by side, the discard confirmation, a reload, the Edit menu's Undo Discard, a
# file that is not a font) in the light and a dark palette, under a virtual X display. PNGs go to BUILD/screenshots/.
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target kwcommit kw_screenshots
out="$build/screenshots"
mkdir -p "$out"
rm -f "$out"/*.png
for palette in light dark; do
  workspace=$(mktemp -d "${TMPDIR:-/tmp}/kernwright-shots.XXXXXX")
  "$build/kwcommit" demo "$workspace/demo" > /dev/null
  flags=()
  [ "$palette" = dark ] && flags=(--dark)
  xvfb-run -a -s "-screen 0 1200x760x24" env QT_QPA_PLATFORM=xcb \
    "$build/tests/kw_screenshots" "$workspace/demo" "$out" "${flags[@]}"
  rm -rf "$workspace"
done
# The glyph and kerning previews on their own, light and dark (to BUILD/preview-review/).
"$(dirname "$0")/preview-review.sh" "$build" --no-browser > /dev/null
echo "Screenshots in $out and $build/preview-review"
