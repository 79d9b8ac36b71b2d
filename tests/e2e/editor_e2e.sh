#!/usr/bin/env bash
# The real emblo under a virtual X server, driven with xdotool as a person would:
#  1. Open asks about the unsaved drawing first, and a failed Open keeps the drawing;
#  2. Save As asks before replacing a file, and No keeps it;
#  3. closing with an unsaved drawing asks, and Cancel keeps the window;
#  4. `emblo FILE.bmp` opens the file; --help and --version print without a window.
# The caption is "Brolm Emblo 5" while nothing is unsaved, "NAME* - Brolm Emblo 5" otherwise.
# Usage: editor_e2e.sh path/to/emblo
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/session.sh" "$1"

# --help and --version need no display at all.
env -u DISPLAY -u QT_QPA_PLATFORM "$emblo" --help | grep -q '^Usage: emblo' || fail "--help"
env -u DISPLAY -u QT_QPA_PLATFORM "$emblo" --version | grep -q '^emblo 5\.' || fail "--version"

start() {
    "$emblo" "$@" 2>"$work/stderr" &
    pids+=($!)
    editor=$(expect_window 'Brolm Emblo 5$' "start")
}

# A freehand stroke across the magnified view, in the pen colour: black. The argument
# moves it down by that many view pixels, so a second stroke changes the picture too.
draw() {
    eval "$(xdotool getwindowgeometry --shell "$editor")"
    local menu=$((HEIGHT - 346))
    local left=$((X + 40 + 100)) top=$((Y + menu + 33 + 16 + 100 + ${1:-0}))
    xdotool mousemove --sync $left $top mousedown 1 mousemove --sync $((left + 50)) $((top + 50)) mouseup 1
    expect_window '\* - Brolm Emblo 5$' "drawing marks the title" >/dev/null
}

type_file() {
    xdotool type --delay 2 "$1"
    xdotool key Return
}

# The last 128 bytes of a 256-colour icon are its mask; an all-white drawing is all
# transparent (every byte FF), so any other byte shows the drawing was kept.
holds_drawing() {
    tail -c 128 "$1" | od -An -v -tx1 | tr -s ' \n' '\n\n' | grep -qv -e '^ff$' -e '^$'
}

echo "1. Open asks first, and a failed Open keeps the drawing"
printf 'just some text\n' >"$work/text.ico"
start
draw
[ -n "$(window '^Untitled\* - Brolm Emblo 5$')" ] || fail "the new drawing is not marked as changed"
xdotool key --clearmodifiers ctrl+o
expect_window '^Open Icon$' "Open dialog" >/dev/null
type_file "$work/text.ico"
expect_window '^Emblo 5$' "question about the unsaved drawing" >/dev/null
xdotool key Return # Save
expect_window '^Save Icon As$' "Save dialog of the question" >/dev/null
type_file "$work/kept.ico"
expect_window '^Emblo 5$' "message about the file" >/dev/null
xdotool key Return
expect_gone '^Emblo 5$' "message"
[ "$(stat -c %s "$work/kept.ico")" = 2238 ] || fail "kept.ico is not a 256-colour icon"
holds_drawing "$work/kept.ico" || fail "kept.ico does not hold the drawing"
[ -n "$(window '^Brolm Emblo 5$')" ] || fail "the saved drawing still shows a mark"
xdotool windowfocus --sync "$editor"
xdotool key --clearmodifiers ctrl+s
expect_window '^Save Icon As$' "Save dialog" >/dev/null
type_file "$work/again.ico"
expect_gone '^Save Icon As$' "Save dialog"
for _ in $(seq 100); do [ -s "$work/again.ico" ] && break; sleep 0.05; done
holds_drawing "$work/again.ico" || fail "the drawing was lost by the failed Open"
expect_window '^Brolm Emblo 5$' "saved" >/dev/null

echo "2. Save As asks before replacing a file"
printf 'keep me' >"$work/taken.ico"
xdotool key --clearmodifiers ctrl+s
expect_window '^Save Icon As$' "Save dialog" >/dev/null
type_file "$work/taken.ico"
expect_window '^Emblo 5$' "question before replacing" >/dev/null
xdotool key Escape # No: the dialog comes back
expect_window '^Save Icon As$' "Save dialog again" >/dev/null
xdotool key Escape
expect_gone '^Save Icon As$' "Save dialog"
[ "$(cat "$work/taken.ico")" = 'keep me' ] || fail "taken.ico was replaced"

echo "3. closing with an unsaved drawing asks"
xdotool windowfocus --sync "$editor"
draw 40
xdotool key --clearmodifiers ctrl+q
expect_window '^Emblo 5$' "question before closing" >/dev/null
xdotool key Escape # Cancel
expect_gone '^Emblo 5$' "question"
# A window still open asks again, with the drawing still unsaved.
xdotool windowfocus --sync "$editor"
xdotool key --clearmodifiers ctrl+q
expect_window '^Emblo 5$' "Cancel closed the window: no question" >/dev/null
xdotool key Escape
expect_gone '^Emblo 5$' "question asked again"
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true # its windows are gone before the next search

echo "4. emblo FILE.bmp opens the file"
{
    printf 'BM\x36\x0c\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
    printf '\x28\x00\x00\x00\x20\x00\x00\x00\x20\x00\x00\x00\x01\x00\x18\x00'
    printf '\x00\x00\x00\x00\x00\x0c\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
    printf '\x00\x00\x00\x00\x00\x00\x00\x00'
    head -c 3072 /dev/zero | tr '\0' '\377'
} >"$work/white.bmp"
start "$work/white.bmp"
[ -n "$(window '^Brolm Emblo 5$')" ] || fail "the opened file shows as changed"
draw # the file's name shows once its drawing is changed
expect_window '^white.bmp\* - Brolm Emblo 5$' "emblo white.bmp" >/dev/null
kill "${pids[-1]}"
echo "all passed"
