#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with dpkg -i, checks what it
# installed (both programs answer, the desktop entry and the AppStream metadata pass
# their validators), removes it with dpkg -r and checks that nothing of it is left.
# Usage: scripts/check_package.sh [build-dir | FILE.deb]
#   build-dir: built in (default: build-release, the Release build CI makes);
#   FILE.deb:  a package built before, checked as it is.
# Needs root or sudo.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [[ ${1:-} == *.deb ]]; then
    deb=$1
else
    build=${1:-"$root/build-release"}
    "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DEMBLO_WERROR=ON
    rm -f "$build"/emblo_*.deb
    cmake --build "$build" --target package
    deb=$(ls "$build"/emblo_*.deb)
fi
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

# What of the package's paths is on the machine before: those may stay after removal.
paths=$(dpkg-deb --contents "$deb" | awk '{ print substr($6, 2) }' | sed 's:/$::' | grep -v '^$')
before=$(for p in $paths; do [ ! -e "$p" ] || echo "$p"; done)
# And anything named after the program, such as a settings file the programs wrote.
named() { find /usr /etc -xdev -iname '*emblo*' 2>/dev/null | sort; }
named_before=$(named)

$sudo dpkg -i "$deb"
removed=0
remove() { [ "$removed" = 1 ] || { $sudo dpkg -r emblo; removed=1; }; }
trap remove EXIT

/usr/bin/emblo --version
/usr/bin/emblo-lib --version
desktop-file-validate /usr/share/applications/emblo.desktop
appstreamcli validate --no-net /usr/share/metainfo/io.github.emblo.Emblo.metainfo.xml
for size in 16 24 32 48 64 128 256 512; do
    test -s "/usr/share/icons/hicolor/${size}x${size}/apps/emblo.png"
done

remove
left=$(for p in $paths; do [ ! -e "$p" ] || grep -qxF -- "$p" <<<"$before" || echo "$p"; done)
if [ -n "$left" ]; then
    echo "FAILED: dpkg -r left these behind:" >&2
    echo "$left" >&2
    exit 1
fi
if [ "$(named)" != "$named_before" ]; then
    echo "FAILED: files named after the program are left:" >&2
    diff <(echo "$named_before") <(named) >&2 || true
    exit 1
fi
if dpkg-query -W -f='${Status}\n' emblo 2>/dev/null | grep -qv 'not-installed'; then
    echo "FAILED: dpkg still knows the package: $(dpkg-query -W -f='${Status}' emblo)" >&2
    exit 1
fi
echo "package: installed, checked and removed without a trace"
