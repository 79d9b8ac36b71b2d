#!/usr/bin/env bash
# The thumbnailer as a file manager runs it: the Exec line of emblo.thumbnailer with
# %s, %i and %o filled in. GNOME runs thumbnailers in a sandbox on a copy of the file
# that may have lost its name, so every input here is named just `x`.
# Usage: thumbnailer_test.sh path/to/emblo.thumbnailer path/to/bin path/to/fixtures
set -euo pipefail

entry=$1
bin=$(cd "$2" && pwd)
fixtures=$(cd "$3" && pwd)
icons=$(cd "$(dirname "$0")/../../src/resources/icons" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH=$bin:$PATH
failures=0

exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$exec_line" ] || { echo "FAILED: $entry has no Exec line" >&2; exit 1; }

# Runs the thumbnailer on `x` holding the bytes of $1; prints the status.
thumbnail() {
    rm -rf "$work/in" "$work/out.png"
    mkdir "$work/in"
    cp "$1" "$work/in/x"
    local line=${exec_line//%s/128}
    line=${line//%i/$work/in/x}
    line=${line//%o/$work/out.png}
    # shellcheck disable=SC2086 # the Exec line is words, as the file manager splits it
    if $line 2>"$work/stderr"; then echo 0; else echo $?; fi
}

"$bin/emblo-lib" pack "$work/library.icl" "$icons/MAINICON.ico" "$icons/WORLD.ico" >/dev/null

# Each row: input | exit status | the picture written ("none" when nothing may be).
cases=(
    "$work/library.icl|0|PNG image data, 32 x 32"      # a 16-bit module written as .icl
    "$fixtures/pe/groups32.dll|0|PNG image data"       # a 32-bit module
    "$fixtures/pe/groups64.dll|0|PNG image data"       # a 64-bit one
    "$icons/MAINICON.ico|0|PNG image data, 32 x 32"    # an .ico
    "$fixtures/cli/no_icons.dll|1|none"                # no icons: no thumbnail, a failure
)
for row in "${cases[@]}"; do
    IFS='|' read -r input status picture <<<"$row"
    got=$(thumbnail "$input")
    if [ "$got" != "$status" ]; then
        echo "FAILED: $(basename "$input") as x: status $got, want $status: $(cat "$work/stderr")" >&2
        failures=$((failures + 1))
    elif [ "$picture" = none ]; then
        [ ! -e "$work/out.png" ] || { echo "FAILED: $(basename "$input") as x: a thumbnail was written" >&2; failures=$((failures + 1)); }
    elif ! file "$work/out.png" | grep -qF "$picture"; then
        echo "FAILED: $(basename "$input") as x: $(file "$work/out.png"), want $picture" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
