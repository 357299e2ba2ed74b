#!/usr/bin/env bash
# The main job: a demo repository in a fresh temporary folder, opened in the window when there is
# a display; without one, the changed files and the differences of the demo font on the command
# line, working copy against HEAD.
set -euo pipefail
build=${1:-build}
kwcommit="$build/kwcommit"
app="$build/commitkernwright"
workspace=$(mktemp -d "${TMPDIR:-/tmp}/kernwright-demo.XXXXXX")
repository="$workspace/demo"

"$kwcommit" demo "$repository"
echo
if [ -x "$app" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo "\$ commitkernwright $repository"
  exec "$app" "$repository"
fi
[ -x "$app" ] && echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): showing the command-line round instead of the window." && echo
echo "\$ $kwcommit status -C $repository"
"$kwcommit" status -C "$repository"
echo
echo "\$ $kwcommit diff -C $repository Demo.kernwright"
"$kwcommit" diff -C "$repository" Demo.kernwright
echo
echo "The demo repository stays in $repository; try commit and discard on it with $kwcommit"
echo "(the README's Usage examples),"
echo "or open it in the window on a desktop: $app $repository"
