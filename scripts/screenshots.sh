#!/usr/bin/env bash
# Pictures of the window for review: a fresh demo repository, the window driven through a few
# states (opened, loading, a file selected, rows ticked, search, a glyph's detail rows, feature
# code compared side by side, the kerning sample, maximised, the discard confirmation, a reload,
# the Edit menu's Undo Discard, a file that is not a font) in the light and a dark palette, under a
# virtual X display: at scale factor 1 on a 1200x760 screen, at the window's default size, and at
# scale factor 2 on a 1600x1000 screen (the window's own first size); and a 20,000-glyph font's
# tree at both scales; a font a merge left conflicted, with its Conflicts group. PNGs go to
# BUILD/screenshots/.
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target kwcommit kw_screenshots
out="$build/screenshots"
mkdir -p "$out"
rm -f "$out"/*.png
workspace=$(mktemp -d "${TMPDIR:-/tmp}/kernwright-shots.XXXXXX")
trap 'rm -rf "$workspace"' EXIT

# A repository with a 20,000-glyph font in 2 masters whose working copy edits 1 % of it.
big="$workspace/big"
mkdir -p "$big"
"$build/kwcommit" generate --glyphs 20000 --masters 2 --seed 7 -o "$big/Big.kernwright" > /dev/null
git -C "$big" init -q
git -C "$big" add Big.kernwright
git -C "$big" -c user.name=Shots -c user.email=shots@kernwright.invalid commit -q -m base
"$build/kwcommit" generate --from "$big/Big.kernwright" --edit-percent 1 --edit-seed 3 \
  -o "$big/Big.kernwright" > /dev/null

# A two-master font both branches edited: the first glyph's width and a kerning pair on each
# side differently, and another width on theirs only, merged through kwcommit's merge driver,
# which takes that width and leaves both conflicts.
merged="$workspace/merged"
mkdir -p "$merged"
git -C "$merged" init -q -b main
git -C "$merged" config user.name Shots
git -C "$merged" config user.email shots@kernwright.invalid
"$build/kwcommit" generate --glyphs 12 --masters 2 --seed 5 -o "$merged/Font.kernwright" > /dev/null
git -C "$merged" add Font.kernwright
git -C "$merged" commit -q -m base
kwcommit=$(realpath "$build/kwcommit")
(cd "$merged" && "$kwcommit" git-setup > /dev/null)
# side WIDTH KERNING: the first width and the first kerning pair's value.
side() {
  sed -i -e "0,/\"width\": -\?[0-9.]*/s//\"width\": $1/" \
    -e "0,/\(\[\"[^\"]*\", *\"[^\"]*\", *\)-\?[0-9.]*\]/s//\1$2]/" "$merged/Font.kernwright"
}
git -C "$merged" checkout -q -b theirs
side 632 -22
# and a later width only theirs changes, which the merge takes.
line=$(grep -n '"width":' "$merged/Font.kernwright" | sed -n 5p | cut -d: -f1)
sed -i "${line}s/\"width\": -\?[0-9.]*/\"width\": 444/" "$merged/Font.kernwright"
git -C "$merged" commit -q -a -m theirs
git -C "$merged" checkout -q main
side 571 -11
git -C "$merged" commit -q -a -m ours
git -C "$merged" merge -q -m merge theirs > /dev/null 2>&1 || true

# shoot SCREEN SCALE PREFIX [kw_screenshots options...]
shoot() {
  local screen=$1 scale=$2 prefix=$3
  shift 3
  local repository="$workspace/demo-$prefix$RANDOM"
  "$build/kwcommit" demo "$repository" > /dev/null
  xvfb-run -a -s "-screen 0 ${screen}x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    "$build/tests/kw_screenshots" "$repository" "$out" --prefix "$prefix" "$@"
}

for palette in light dark; do
  flags=()
  [ "$palette" = dark ] && flags=(--dark)
  shoot 1200x760 1 "" "${flags[@]}"
  shoot 1200x760 1 "default-size-" --default-size "${flags[@]}"
  shoot 1600x1000 2 "scale2-" --default-size "${flags[@]}"
done
for scale in 1 2; do
  xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    "$build/tests/kw_screenshots" "$big" "$out" --prefix "scale$scale-" --default-size \
    --big Big.kernwright
done
for scale in 1 2; do
  xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    "$build/tests/kw_screenshots" "$merged" "$out" --prefix "scale$scale-" --default-size \
    --conflicted Font.kernwright
done
# The glyph and kerning previews on their own, light and dark (to BUILD/preview-review/).
"$(dirname "$0")/preview-review.sh" "$build" --no-browser > /dev/null
echo "Screenshots in $out and $build/preview-review"
