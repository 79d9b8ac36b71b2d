#!/usr/bin/env bash
# Installs what Emblo needs on Debian 12 (only what is missing), then configures and builds.
# Usage: scripts/setup.sh [build-dir [cmake-option...]]   (default: build)
#   e.g. scripts/setup.sh build-release -DCMAKE_BUILD_TYPE=Release -DEMBLO_WERROR=ON
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build"}
shift || true

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libimagequant-dev libgcrypt20-dev libdeflate-dev zlib1g-dev
  libgif-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
  icoutils giflib-tools hyperfine time python3-pil python3-icoextract
  clang libclang-rt-14-dev
  xvfb xdotool x11-apps desktop-file-utils
  appstream dpkg-dev file parallel lintian man-db
  bash-completion zsh fish
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Options given later on the command line win, so the caller's build type replaces this one.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel
