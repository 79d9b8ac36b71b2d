#!/usr/bin/env bash
# Compares emblo-lib list and extract with icoutils' wrestool on every icon-bearing module
# of Debian's wine libraries (amd64 and, where apt knows the architecture, i386): names,
# languages, image counts, picture bytes, directory fields, and each picture's real size.
# The suite runs the same comparison on the project's own modules; this run is not part
# of it, as it downloads the packages.
#
# Usage: tests/compare-wrestool.sh [build-dir]     (default: build)
# Environment:
#   EMBLO_BENCH_CACHE   where the downloaded packages are kept, shared with
#                       bench/compare.sh (default: ~/.cache/emblo-bench)
# i386 needs `dpkg --add-architecture i386 && apt-get update` once; without it only the
# amd64 package is compared.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build"}
cache=${EMBLO_BENCH_CACHE:-"${XDG_CACHE_HOME:-$HOME/.cache}/emblo-bench"}
test_cli="$build/bin/test_cli"

for tool in wrestool apt-get dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "compare-wrestool.sh: $tool is missing; run scripts/setup.sh first." >&2
    exit 1
  fi
done
if [ ! -x "$test_cli" ]; then
  echo "compare-wrestool.sh: $test_cli is missing; build the project first." >&2
  exit 1
fi

# Unpacks libwine for one architecture into $cache/<folder> (once); fails quietly when
# apt cannot fetch it.
unpack() { # package folder
  local folder="$cache/$2"
  if [ ! -d "$folder/usr" ]; then
    mkdir -p "$cache/$2-deb"
    (cd "$cache/$2-deb" && rm -f ./*.deb && apt-get download "$1" >/dev/null 2>&1) || return 1
    dpkg-deb -x "$cache/$2-deb"/*.deb "$folder"
  fi
  echo "$folder"
}

status=0
for package in libwine:amd64 libwine:i386; do
  folder=${package/:/-}
  # The amd64 package is the one bench/compare.sh keeps.
  [ "$package" = libwine:amd64 ] && [ -d "$cache/libwine/usr" ] && folder=libwine
  if ! modules=$(unpack "$package" "$folder"); then
    echo "== $package: apt cannot fetch it here; skipped"
    continue
  fi
  echo "== $package: $modules"
  EMBLO_WRESTOOL_MODULES="$modules" QT_QPA_PLATFORM=offscreen "$test_cli" \
    --gtest_filter='WrestoolComparison.EveryModuleOfTheGivenFolderReadsAlike' || status=1
done
exit $status
