#!/usr/bin/env bash
# The real emblo under a virtual X server, driven with xdotool as a person would:
# `emblo FILE.png` opens a 48x48 picture with soft alpha, one line is drawn across it,
# and Save Image As writes it as an .ico; the pixels the line did not touch keep their
# exact alpha, the line's are opaque.
# Usage: image_e2e.sh path/to/emblo
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/session.sh" "$1"

# The picture: every pixel its own alpha (3 to 252), so a lost or rounded alpha shows.
python3 - "$work/soft.png" <<'PY'
import struct, sys, zlib
side = 48
rows = b"".join(
    b"\0" + b"".join(bytes(((x * 5) & 255, (y * 5) & 255, 128, (x * 5 + y * 3) % 250 + 3)) for x in range(side))
    for y in range(side))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY

echo "emblo soft.png, one line, Save Image As .ico"
"$emblo" "$work/soft.png" 2>"$work/stderr" &
pids+=($!)
editor=$(expect_window '^Brolm Emblo 5$' "start")
# One line with the freehand tool, the one chosen at start, straight along view row
# 112 (picture row 20 of the 48x48 picture: 5-pixel cells from an offset of 8).
eval "$(xdotool getwindowgeometry --shell "$editor")"
menu=$((HEIGHT - 346))
top=$((Y + menu + 33 + 16))
left=$((X + 40))
xdotool mousemove --sync $((left + 60)) $((top + 112)) mousedown 1 \
    mousemove --sync $((left + 120)) $((top + 112)) mousemove --sync $((left + 200)) $((top + 112)) mouseup 1
expect_window '^soft.png\* - Brolm Emblo 5$' "drawing marks the title" >/dev/null
xdotool key --clearmodifiers ctrl+shift+s
expect_window '^Save Image As$' "Save Image As dialog" >/dev/null
xdotool type --delay 2 "$work/soft.ico"
xdotool key Return
expect_gone '^Save Image As$' "Save Image As dialog"
for _ in $(seq 100); do [ -s "$work/soft.ico" ] && break; sleep 0.05; done
[ -s "$work/soft.ico" ] || fail "soft.ico was not written"
expect_window '^Brolm Emblo 5$' "the saved picture shows no mark" >/dev/null

python3 - "$work/soft.ico" <<'PY' || fail "soft.ico does not hold the picture with its alpha"
import struct, sys
data = open(sys.argv[1], "rb").read()
reserved, kind, count = struct.unpack_from("<HHH", data, 0)
assert (reserved, kind, count) == (0, 1, 1), (reserved, kind, count)
width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
assert (width, height, bits) == (48, 48, 32), (width, height, bits)
header, dib_width, dib_height, _, dib_bits = struct.unpack_from("<IiiHH", data, offset)
assert (dib_width, dib_height, dib_bits) == (48, 96, 32), (dib_width, dib_height, dib_bits)
pixels = offset + header
def pixel(x, y):  # rows are stored bottom first, blue, green, red, alpha
    return data[pixels + ((47 - y) * 48 + x) * 4: pixels + ((47 - y) * 48 + x) * 4 + 4]
kept = drawn = 0
for y in range(48):
    for x in range(48):
        b, g, r, a = pixel(x, y)
        if abs(y - 20) <= 1 and 10 <= x <= 38:
            drawn += (b, g, r, a) == (0, 0, 0, 255)
            continue
        assert a == (x * 5 + y * 3) % 250 + 3, ("alpha", x, y, a)
        assert (r, g) == ((x * 5) & 255, (y * 5) & 255), ("colour", x, y, r, g)
        kept += 1
assert drawn >= 20, ("line pixels", drawn)
print("kept", kept, "untouched pixels; the line has", drawn)
PY
kill "${pids[-1]}"
echo "all passed"
