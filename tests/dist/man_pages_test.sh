#!/usr/bin/env bash
# Each man page reads without a troff warning at the usual widths, as lintian reads it
# (80 columns) and as terminals show it.
# Usage: man_pages_test.sh PAGE...
set -euo pipefail
failed=0
for page in "$@"; do
    for width in 60 80 100 132; do
        warnings=$(MANWIDTH=$width man --warnings -l "$page" 2>&1 >/dev/null)
        if [ -n "$warnings" ]; then
            echo "FAILED: $(basename "$page") at $width columns:" >&2
            echo "$warnings" >&2
            failed=1
        fi
    done
done
exit $failed
