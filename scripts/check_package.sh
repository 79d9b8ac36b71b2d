#!/usr/bin/env bash
# Builds the Debian package with Debian's hardening flags, checks it with lintian (any
# error or warning fails), installs it on this machine with dpkg -i, checks what it
# installed (both programs answer, the desktop entry and the AppStream metadata pass
# their validators, the help is in the data folder, the man pages read without a
# troff warning), removes it with dpkg -r and checks that nothing of it is left.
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
    "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DEMBLO_WERROR=ON -DEMBLO_DEBIAN_FLAGS=ON
    rm -f "$build"/emblo_*.deb
    cmake --build "$build" --target package
    deb=$(ls "$build"/emblo_*.deb)
fi
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

# Information tags are shown but pass: lintian names them as hints, not faults.
lintian --info --display-info --display-experimental --pedantic --fail-on error,warning "$deb"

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
# The help is data, not a program: in /usr/share/emblo, where the program looks after
# its own folder.
test -s /usr/share/emblo/Emblo.hlp
test ! -e /usr/bin/Emblo.hlp
for page in emblo emblo-lib; do
    warnings=$(MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAILED: man $page warns:" >&2
        echo "$warnings" >&2
        exit 1
    fi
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
