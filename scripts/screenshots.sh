#!/usr/bin/env bash
# Screenshots of both windows for the AppStream metadata, taken under a virtual X
# server at 100 % and 200 % scaling: the editor with the program's own icon, the
# library window with an .icl packed from the program's icons.
# Usage: scripts/screenshots.sh [build-dir [out-dir]]   (default: build, dist/screenshots)
# Writes editor.png and library.png, and editor@2x.png and library@2x.png.
# Needs Xvfb, xdotool and python3-pil (scripts/setup.sh installs them).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
mkdir -p "${2:-$root/dist/screenshots}"
out=$(cd "${2:-$root/dist/screenshots}" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program in the scratch folder, so its settings file lands there too.
mkdir -p "$work/bin" "$work/home"
cp "$build/bin/emblo" "$build/bin/Emblo.hlp" "$work/bin/"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/home
icons=$root/src/resources/icons
"$build/bin/emblo-lib" pack "$work/Emblo.icl" "$icons/MAINICON.ico" "$icons/A.ico" \
    "$icons/HELP.ico" "$icons/WORLD.ico" >/dev/null

Xvfb -displayfd 3 -screen 0 2400x1400x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
for _ in $(seq 200); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
export QT_QPA_PLATFORM=xcb

window() {
    local id deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "screenshots: no window titled /$1/ appeared" >&2
    return 1
}

# The window's own pixels, without what stands around it.
grab() {
    local id=$1 file=$2 X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$id")"
    /usr/bin/python3 -c '
import sys
from PIL import ImageGrab
x, y, w, h = map(int, sys.argv[2:6])
ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=sys.argv[1]).save(sys.argv[6], optimize=True)
' "$DISPLAY" "$X" "$Y" "$WIDTH" "$HEIGHT" "$file"
}

shoot() {
    local scale=$1 suffix=$2 editor library WIDTH
    # From the scratch folder, so the library's caption names Emblo.icl without a
    # made-up folder.
    (cd "$work" && QT_SCALE_FACTOR=$scale exec "$work/bin/emblo" "$icons/MAINICON.ico" Emblo.icl) 2>"$work/stderr" &
    pids+=($!)
    editor=$(window 'Brolm Emblo 5')
    library=$(window 'Emblo Library')
    # Side by side, so neither hides the other.
    xdotool windowmove --sync "$editor" 0 0
    eval "$(xdotool getwindowgeometry --shell "$editor")"
    xdotool windowmove --sync "$library" $((WIDTH + 10)) 0
    sleep 1 # the last paint after the move
    grab "$editor" "$out/editor$suffix.png"
    grab "$library" "$out/library$suffix.png"
    kill "${pids[-1]}"
    wait "${pids[-1]}" 2>/dev/null || true
}

shoot 1 ""
shoot 2 "@2x"
ls -l "$out"/*.png
