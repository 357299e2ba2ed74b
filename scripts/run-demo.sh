#!/usr/bin/env bash
# The main job: a demo repository in a fresh temporary folder, then the changed files and the
# differences of the demo font, working copy against HEAD.
set -euo pipefail
build=${1:-build}
kwcommit="$build/kwcommit"
workspace=$(mktemp -d "${TMPDIR:-/tmp}/kernwright-demo.XXXXXX")
repository="$workspace/demo"

"$kwcommit" demo "$repository"
echo
echo "\$ kwcommit status -C $repository"
"$kwcommit" status -C "$repository"
echo
echo "\$ kwcommit diff -C $repository Demo.kernwright"
"$kwcommit" diff -C "$repository" Demo.kernwright
echo
echo "The demo repository stays in $repository; try commit and discard on it."
