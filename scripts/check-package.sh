#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root (dpkg -x, nothing is installed on
# the machine) and checks that it holds the programs, the manual page and the bash completion,
# that its dependencies are Debian packages, and that the unpacked kwcommit runs.
# Usage: scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja > /dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/commitkernwright_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/commitkernwright_*.deb)
root=$(mktemp -d "${TMPDIR:-/tmp}/kw-package.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

fail() { echo "check-package: $*" >&2; exit 1; }
expected=(
  usr/bin/kwcommit
  usr/share/man/man1/kwcommit.1.gz
  usr/share/man/man1/commitkernwright.1.gz
  usr/share/bash-completion/completions/kwcommit
)
if [ -x "$build/commitkernwright" ]; then
  expected+=(usr/bin/commitkernwright usr/share/applications/commitkernwright.desktop
             usr/share/icons/hicolor/scalable/apps/commitkernwright.svg)
fi
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "$file is missing from $deb"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in git libgit2-1.5 libicu72 libpugixml1v5; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
"$root/usr/bin/kwcommit" --help | grep -q "git-setup" || fail "the unpacked kwcommit does not run"
zcat "$root/usr/share/man/man1/kwcommit.1.gz" | grep -q "undo\\\\-discard" ||
  fail "the manual page is not the kwcommit manual"
bash -n "$root/usr/share/bash-completion/completions/kwcommit" || fail "completion does not parse"

# cmake --install puts the same files under a prefix.
prefix="$root/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
for file in bin/kwcommit share/man/man1/kwcommit.1.gz share/bash-completion/completions/kwcommit; do
  [ -f "$prefix/$file" ] || fail "cmake --install did not install $file"
done
echo "check-package: $deb holds ${#expected[@]} expected files; Depends: $depends"
