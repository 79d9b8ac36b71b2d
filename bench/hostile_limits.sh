#!/usr/bin/env bash
# Runs every emblo-lib command over every hostile file of at most 1 MB (the files under
# tests/fixtures/hostile/) and prints, per command and file, the wall time and the
# peak memory, slowest first, then the largest figures. The goal is at most 2 s and
# 256 MB each; the test suite checks only that each run ends within a generous time
# under a 256 MB address-space limit.
#
# Usage: bench/hostile_limits.sh [emblo-lib]   (default: build/bin/emblo-lib)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tool=${1:-"$root/build/bin/emblo-lib"}
work=$(mktemp -d "${TMPDIR:-/tmp}/emblo-hostile.XXXXXX")
trap 'rm -rf "$work"' EXIT
figures="$work/figures"

measure() { # label, then the command line
    local label=$1 status
    shift
    rm -rf "$work/out" && mkdir "$work/out"
    status=0
    /usr/bin/time -f "%e %M" -o "$work/time" timeout 60 \
        bash -c 'ulimit -v 262144; exec "$@"' _ "$@" >/dev/null 2>&1 || status=$?
    # time puts "Command exited with non-zero status N" before the figures.
    read -r seconds kilobytes < <(tail -n 1 "$work/time") || { seconds=?; kilobytes=?; }
    printf '%6s s %8s KB  status %-3s %s\n' "$seconds" "$kilobytes" "$status" "$label" >>"$figures"
}

while read -r file; do
    name=${file#"$root"/tests/fixtures/hostile/}
    measure "list $name" "$tool" list "$file"
    measure "list --json $name" "$tool" list --json "$file"
    measure "extract --png $name" "$tool" extract --png -o "$work/out" "$file"
    measure "thumbnail $name" "$tool" thumbnail "$file" "$work/out/t.png"
    measure "convert $name" "$tool" convert "$file" "$work/out/c.icl"
    measure "pack $name" "$tool" pack "$work/out/p.icl" "$file"
    measure "make $name" "$tool" make --preset windows --classic "$work/out/m.ico" "$file"
done < <(find "$root/tests/fixtures/hostile" -type f ! -name '*.py' -size -1025k | sort)

sort -rn "$figures" | head -15
echo "runs: $(wc -l <"$figures"), over 2 s: $(awk '$1 + 0 > 2' "$figures" | wc -l)," \
    "over 256 MB: $(awk '$3 + 0 > 262144' "$figures" | wc -l)," \
    "largest memory: $(sort -k3 -n "$figures" | tail -1 | awk '{print $3}') KB"
