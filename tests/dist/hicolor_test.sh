#!/usr/bin/env bash
# The desktop icons made at build time: one PNG per size of the icon theme, each at
# its size, and the enlarged ones sharp, every source pixel a square block of one
# colour. Needs Debian's python3 with Pillow (python3-pil).
# Usage: hicolor_test.sh path/to/build/dist/hicolor
set -euo pipefail
hicolor=$1
/usr/bin/python3 - "$hicolor" <<'PY'
import sys
from PIL import Image

root = sys.argv[1]
failures = []
base = Image.open(f"{root}/32x32/apps/emblo.png").convert("RGBA")
for size in (16, 24, 32, 48, 64, 128, 256, 512):
    picture = Image.open(f"{root}/{size}x{size}/apps/emblo.png").convert("RGBA")
    if picture.size != (size, size):
        failures.append(f"{size}: the picture is {picture.size}")
        continue
    if picture.getextrema()[3][1] == 0:
        failures.append(f"{size}: the picture is all transparent")
    if size % 32 == 0:
        factor = size // 32
        for y in range(32):
            for x in range(32):
                want = base.getpixel((x, y))
                block = picture.crop((x * factor, y * factor, (x + 1) * factor, (y + 1) * factor))
                if set(block.getdata()) != {want}:
                    failures.append(f"{size}: pixel {x},{y} is not one block of {want}")
                    break
for failure in failures:
    print("FAILED:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
