#!/usr/bin/env bash
# Pictures of the glyph and kerning previews for review, on a fresh demo repository:
#  - `kwcommit preview` SVGs of a few changed glyphs and kerning pairs, rendered to PNG with
#    rsvg-convert;
#  - the preview widget painted offscreen (light and dark colour scheme);
#  - `kwcommit report` of the working copy against HEAD, screenshotted screen by screen by
#    headless Chromium (skipped with --no-browser), and of the working copy against HEAD:PATH.
# Installs librsvg2-bin and chromium when missing (review only; CI does not need them).
# PNGs go to BUILD/preview-review/. Usage: scripts/preview-review.sh [BUILD] [--no-browser]
set -euo pipefail
build=${1:-build}
browser=1
[ "${2:-}" = --no-browser ] && browser=0

packages=(librsvg2-bin)
[ "$browser" = 1 ] && packages+=(chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

cmake --build "$build" --target kwcommit kw_preview_screenshots
kwcommit="$(realpath "$build/kwcommit")"
out="$(realpath "$build")/preview-review"
rm -rf "$out"
mkdir -p "$out"
workspace=$(mktemp -d "${TMPDIR:-/tmp}/kernwright-preview.XXXXXX")
trap 'rm -rf "$workspace"' EXIT
"$kwcommit" demo "$workspace/demo" > /dev/null
git -C "$workspace/demo" show HEAD:Demo.kernwright > "$workspace/head.kernwright"
work="$workspace/demo/Demo.kernwright"

# The first glyphs with outline changes, and the first changed kerning pairs.
glyphs=$("$kwcommit" diff -C "$workspace/demo" Demo.kernwright |
  awk '/^ *[0-9]+  Dazura$/ {inside=1; next} inside && /^ *[0-9]+    [^ ]/ {print $2}' |
  sed 's/:$//' | head -n 4)
for glyph in $glyphs; do
  "$kwcommit" preview -C "$workspace/demo" Demo.kernwright "$glyph" -o "$out/svg-glyph-$glyph.svg"
  rsvg-convert "$out/svg-glyph-$glyph.svg" -o "$out/svg-glyph-$glyph.png"
done
n=0
"$kwcommit" diff -C "$workspace/demo" Demo.kernwright |
  awk '/^ *[0-9]+  Kerning$/ {inside=1; next} /^ *[0-9]+  [^ ]/ {inside=0} inside {print $2, $3}' |
  sed 's/:$//' | head -n 3 > "$workspace/pairs"
while read -r first second; do
  n=$((n + 1))
  "$kwcommit" preview "$work" "$workspace/head.kernwright" --pair "$first $second" \
    -o "$out/svg-kerning-$n.svg"
  rsvg-convert "$out/svg-kerning-$n.svg" -o "$out/svg-kerning-$n.png"
done < "$workspace/pairs"

QT_QPA_PLATFORM=offscreen "$build/tests/kw_preview_screenshots" "$work" \
  "$workspace/head.kernwright" "$out" > /dev/null

# The review page of the repository's font (working copy against HEAD), and of two revisions.
"$kwcommit" report -C "$workspace/demo" Demo.kernwright -o "$out/report.html"
"$kwcommit" report -C "$workspace/demo" Demo.kernwright HEAD:Demo.kernwright \
  -o "$out/report-revision.html"
if [ "$browser" = 1 ]; then
  # The page screen by screen: each copy is shifted up by one more screen's height.
  screen=1600
  for part in 0 1 2 3 4 5 6 7 8 9 10 11; do
    shifted="$workspace/report-$part.html"
    sed "s|</head>|<style>body { position: relative; top: -$((part * screen))px; }</style></head>|" \
      "$out/report.html" > "$shifted"
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1100,$screen \
      --screenshot="$out/report-$part.png" "file://$shifted" 2> /dev/null
  done
fi
ls "$out"/*.png
