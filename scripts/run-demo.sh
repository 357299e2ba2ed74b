#!/usr/bin/env bash
# The main job: the command-line tool on the bundled demo font.
set -euo pipefail
build=${1:-build}
"$build/kwcommit" summary "$(dirname "$0")/../demo/Demo.kernwright"
