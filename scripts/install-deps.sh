#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with. Idempotent; needs root.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config git
  libgit2-dev libcli11-dev zlib1g-dev libisal-dev libsimdjson-dev libpugixml-dev libicu-dev libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format ccache clang libclang-rt-14-dev
  qt6-base-dev xvfb xauth librsvg2-bin
)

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
