#!/usr/bin/env bash
# Builds the Debian packages kwcommit and commitkernwright from debian/, checks them with lintian,
# desktop-file-validate and appstreamcli, installs them with dpkg into a scratch root (or, with
# --system, into this machine with apt), runs both programs from there, removes them and checks
# that nothing of theirs is left. Run by hand (it takes minutes); needs root for apt.
# Usage: [JOBS=N] scripts/build-deb.sh [--system] [OUT_DIR]   (default OUT_DIR: build-deb)
# The packages end up in OUT_DIR: sudo apt install ./build-deb/kwcommit_*.deb ...
set -euo pipefail
cd "$(dirname "$0")/.."
system=false
if [ "${1:-}" = "--system" ]; then
  system=true
  shift
fi
out=$(realpath -m "${1:-build-deb}")

fail() {
  echo "build-deb: $*" >&2
  exit 1
}
step() { echo "build-deb: $*"; }

# The build dependencies, and the tools that build and check packages.
./scripts/install-deps.sh
tools=(debhelper devscripts dpkg-dev fakeroot lintian desktop-file-utils appstream librsvg2-bin)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The sources as this working copy has them (tracked and new files, edits included; nothing that
# .gitignore leaves out), in a folder named as dpkg-source expects. The folder stays between runs
# so that ccache finds the same paths again.
version=$(dpkg-parsechangelog -S Version)
source="$out/commitkernwright-$version"
rm -rf "$source" "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo "$out"/*.dsc "$out"/*.tar.*
mkdir -p "$source"
git ls-files -z --cached --others --exclude-standard |
  tar --null --files-from=- --ignore-failed-read -c 2> /dev/null | tar -x -C "$source"

step "building the packages in $out"
(cd "$source" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc -j"${JOBS:-$(nproc)}") \
  > "$out/build.log" 2>&1 || fail "dpkg-buildpackage failed; see $out/build.log"
changes=$(ls "$out"/commitkernwright_"$version"_*.changes)
kwcommit_deb=$(ls "$out"/kwcommit_"$version"_*.deb)
app_deb=$(ls "$out"/commitkernwright_"$version"_*.deb)

step "lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$changes" || fail "lintian found problems"

# The command-line package must not bring a graphical toolkit onto a server.
depends=$(dpkg-deb -f "$kwcommit_deb" Depends)
if grep -Eq '(^|[ ,])(libqt|libx11|libxcb|libgl|libwayland)' <<< "$depends"; then
  fail "kwcommit depends on a graphical toolkit: $depends"
fi

# A scratch root with its own dpkg database: nothing on this machine changes, and dpkg itself
# says which files the packages own.
root=$(mktemp -d "${TMPDIR:-/tmp}/kw-deb-root.XXXXXX")
trap 'rm -rf "$root"' EXIT
work="$root.work"
mkdir -p "$work"
trap 'rm -rf "$root" "$work"' EXIT
if $system; then
  prefix=""
  dpkg_=(dpkg)
  step "installing into this machine"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$kwcommit_deb" "$app_deb" > /dev/null
else
  prefix="$root"
  mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
  touch "$root/var/lib/dpkg/status"
  # The libraries come from this machine; apt checks that they can be installed from Debian.
  apt-get install --simulate -qq "$kwcommit_deb" "$app_deb" > /dev/null ||
    fail "the packages' dependencies cannot be installed from Debian"
  dpkg_=(dpkg --root="$root" --force-not-root --force-script-chrootless --force-depends
         --log=/dev/null)
  step "installing into the scratch root $root"
  # dpkg warns about the libraries, which only this machine's own database lists.
  "${dpkg_[@]}" --install "$kwcommit_deb" "$app_deb" > "$work/dpkg.log" 2>&1 ||
    fail "dpkg could not install the packages: $(cat "$work/dpkg.log")"
fi

owned=$("${dpkg_[@]}" --listfiles kwcommit commitkernwright | sort -u)
for file in /usr/bin/kwcommit /usr/share/man/man1/kwcommit.1.gz \
  /usr/share/bash-completion/completions/kwcommit /usr/bin/commitkernwright \
  /usr/share/man/man1/commitkernwright.1.gz /usr/share/applications/commitkernwright.desktop \
  /usr/share/metainfo/org.commitkernwright.CommitKernwright.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/commitkernwright.png \
  /usr/share/icons/hicolor/scalable/apps/commitkernwright.svg; do
  grep -qx "$file" <<< "$owned" || fail "$file is not in the packages"
  [ -f "$prefix$file" ] || fail "$file was not installed"
done
desktop-file-validate "$prefix/usr/share/applications/commitkernwright.desktop" ||
  fail "desktop-file-validate found problems"
appstreamcli validate --no-net \
  "$prefix/usr/share/metainfo/org.commitkernwright.CommitKernwright.metainfo.xml" > /dev/null ||
  fail "appstreamcli found problems"

step "running the installed programs"
kwcommit="$prefix/usr/bin/kwcommit"
"$kwcommit" --version
"$kwcommit" demo "$work/demo" > /dev/null
"$kwcommit" status -C "$work/demo" | grep -q "Demo.kernwright" || fail "kwcommit status failed"
zcat "$prefix/usr/share/man/man1/kwcommit.1.gz" | grep -q 'undo\\-discard' ||
  fail "the kwcommit manual page does not read"
ldd "$kwcommit" | grep -qi "libQt" && fail "kwcommit links Qt"
QT_QPA_PLATFORM=offscreen "$prefix/usr/bin/commitkernwright" --version

step "removing them"
if $system; then
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kwcommit commitkernwright > /dev/null
else
  "${dpkg_[@]}" --purge kwcommit commitkernwright > /dev/null
fi
while read -r file; do
  # Folders such as /usr/bin belong to other packages too; only the packages' files must go.
  if [ -e "$prefix$file" ] && [ ! -d "$prefix$file" ]; then
    fail "$file is left after removal"
  fi
done <<< "$owned"
if ! $system; then
  left=$(find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg*" -not -type d)
  [ -z "$left" ] || fail "files left in the scratch root: $left"
fi
step "$(basename "$kwcommit_deb") and $(basename "$app_deb") in $out: lintian clean, installed, ran and removed"
