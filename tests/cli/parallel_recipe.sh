#!/bin/sh
# The README's recipe for GNU parallel, run on this machine over fixture folders: the
# merged JSON Lines must hold one valid record per file, the same records one call
# of emblo-lib gives.
# Usage: parallel_recipe.sh EMBLO-LIB FOLDER...
set -eu
tool=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# parallel keeps notes in the home folder: a home of the run's own, not the user's.
mkdir "$work/home"
export HOME="$work/home"

find "$@" -type f -print0 |
    parallel --will-cite -0 -X -j 2 "$tool" list --jsonl --hashes -j 1 >"$work/merged.jsonl" 2>"$work/err" || true
"$tool" list --jsonl --hashes -j 1 -r "$@" >"$work/one.jsonl" 2>>"$work/err" || true

/usr/bin/python3 - "$work/merged.jsonl" "$work/one.jsonl" <<'PY'
import json, sys
def records(path):
    return sorted(json.dumps(json.loads(line), sort_keys=True) for line in open(path, encoding="utf-8"))
merged, one = records(sys.argv[1]), records(sys.argv[2])
files = [json.loads(r)["file"] for r in merged]
assert len(files) == len(set(files)), "a file was listed twice"
assert merged == one, "parallel gave %d records, one call %d, or they differ" % (len(merged), len(one))
assert len(merged) >= 4, "too few files to show anything"
print("%d records alike" % len(merged))
PY
