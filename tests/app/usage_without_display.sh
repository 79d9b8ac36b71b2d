#!/usr/bin/env bash
# Without any display: --help and --version print, and a mistake on the command line
# is reported with exit status 2, not an abort of the window system.
# Usage: usage_without_display.sh path/to/emblo
set -uo pipefail
emblo=$1
failures=0
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$emblo" "$@"; }

# Each row: arguments | exit status | what the output (stdout and stderr) must hold.
cases=(
    "--bogus|2|emblo: the option --bogus is not known; emblo --help lists the options."
    "-platform xcb --bogus a.ico|2|the option --bogus is not known"
    "--help|0|Usage: emblo [FILE...]"
    "--version|0|emblo 5."
)
for row in "${cases[@]}"; do
    IFS='|' read -r arguments status wanted <<<"$row"
    # shellcheck disable=SC2086 # the row's arguments are words
    output=$(run $arguments 2>&1)
    got=$?
    if [ "$got" != "$status" ] || ! grep -qF -- "$wanted" <<<"$output"; then
        echo "FAILED: emblo $arguments: status $got (want $status), output: $output" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
