# Sourced by the end-to-end scripts: a scratch folder with a copy of the program (so its
# settings file lands there too), a virtual X server, and helpers that wait for windows.
# Usage: source session.sh path/to/emblo
# Sets work, emblo and DISPLAY; every process added to pids is ended on exit.

emblo_built=$1
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    # What the program printed tells a crash from a slow start.
    [ ! -s "$work/stderr" ] || sed 's/^/emblo: /' "$work/stderr" >&2
    [ ! -s "$work/xvfb.log" ] || sed 's/^/Xvfb: /' "$work/xvfb.log" >&2
    exit 1
}

mkdir -p "$work/bin" "$work/home"
cp "$emblo_built" "$work/bin/emblo"
emblo=$work/bin/emblo
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/home

# -noreset: by default the server resets whenever its last client leaves, and a client
# that connects during the reset is turned away ("could not connect to display").
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
# Wait until the display answers before the program starts, and say so when it never does.
for _ in $(seq 200); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer"
export QT_QPA_PLATFORM=xcb
# Under the sanitizers: libxkbcommon-x11 passes X replies that end without a NUL to
# strndup, which ASan's strict string checks call an overflow. Every other test
# keeps the strict checks on the program's own code.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS=$ASAN_OPTIONS:strict_string_checks=0

# The first visible window whose title matches the pattern, waiting up to 30 s (a
# sanitizer build starts slowly). A search that meets a window as it closes fails with
# an X error, so each search is tried again until the deadline.
window() {
    local id deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 0 # the caller names what is missing
}
expect_window() {
    local id
    id=$(window "$1")
    [ -n "$id" ] || fail "$2: no window titled /$1/"
    xdotool windowfocus --sync "$id"
    echo "$id"
}
expect_gone() {
    for _ in $(seq 300); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" ] && return 0
        sleep 0.05
    done
    fail "$2: window /$1/ still open"
}
