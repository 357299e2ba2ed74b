#!/usr/bin/env bash
# Each source folder includes only its own headers and those of the layers below it; a folder
# that reaches upwards would tie the core to the window or a subsystem to its callers.
set -euo pipefail
cd "$(dirname "$0")/../src"
declare -A allowed=(
  [base]="base"
  [model]="base model"
  [difference]="base model difference"
  [documents]="base model documents"
  [repository]="base model difference documents repository"
  [workflow]="base model difference documents repository preview workflow"
  [merge]="base model difference documents repository preview workflow merge"
  [preview]="base model difference preview"
  [cli]="base model difference documents repository workflow preview merge cli"
  [ui]="base model difference documents repository workflow preview merge ui"
  [app]="base model difference documents repository workflow preview ui merge app"
)
status=0
for dir in */; do
  dir=${dir%/}
  if [ -z "${allowed[$dir]+set}" ]; then
    echo "src/$dir/ has no place among the layers; add it to ${BASH_SOURCE[0]}"
    status=1
    continue
  fi
  while IFS=: read -r file _ include; do
    layer=${include#*\"}
    layer=${layer%%/*}
    case " ${allowed[$dir]} " in
    *" $layer "*) ;;
    *)
      echo "$file includes $layer/, a layer $dir/ may not use"
      status=1
      ;;
    esac
  done < <(grep -rn '^#include "[a-z]*/' "$dir" || true)
done
exit $status
