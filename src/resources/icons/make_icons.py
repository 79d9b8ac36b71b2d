#!/usr/bin/env python3
"""Draws the program's own icon groups and writes them as .ico files.

Run from anywhere: python3 make_icons.py [output-folder]   (default: this folder)

Groups: A (one 32x32 image, 256 colours), HELP and WORLD (16x16, 32x32 and 48x48,
each in 16 and 256 colours), MAINICON (one 32x32 image, 256 colours). Every picture
is drawn from shapes in coordinates 0..1, so one design serves every size.
Only the standard library is used, so anyone can re-run it.
"""

import math
import os
import struct
import sys

TRANSPARENT = None

# The standard 16-colour palette, in the order 16-colour icons use.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def palette256():
    """The 16 standard colours, a 6x6x6 colour cube, then a ramp of greys."""
    colours = list(VGA16)
    steps = [0, 51, 102, 153, 204, 255]
    colours += [(r, g, b) for r in steps for g in steps for b in steps]
    grey_count = 256 - len(colours)
    colours += [(round(i * 255 / (grey_count + 1)),) * 3 for i in range(1, grey_count + 1)]
    return colours


def nearest(palette, colour):
    r, g, b = colour
    return min(range(len(palette)),
               key=lambda i: (palette[i][0] - r) ** 2 + (palette[i][1] - g) ** 2 + (palette[i][2] - b) ** 2)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def near_segment(x, y, x0, y0, x1, y1, half_width):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    px, py = x0 + t * dx, y0 + t * dy
    return math.hypot(x - px, y - py) <= half_width


# --- designs: each maps a point (x right, y down, both 0..1) to a colour or TRANSPARENT


def letter_a(x, y, rich):
    stroke = 0.085
    ink = (0, 0, 160) if not rich else mix((40, 60, 200), (0, 0, 90), y)
    if near_segment(x, y, 0.5, 0.1, 0.16, 0.9, stroke) or near_segment(x, y, 0.5, 0.1, 0.84, 0.9, stroke):
        return ink
    if 0.56 <= y <= 0.68 and 0.3 <= x <= 0.7:
        return ink
    return TRANSPARENT


def help_mark(x, y, rich):
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.47:
        return TRANSPARENT
    if r > 0.42:
        return (0, 0, 128)
    mark = (255, 255, 255)
    # The hook of the question mark: the upper part of a ring, then a stem down.
    ring = math.hypot(x - 0.5, y - 0.36)
    on_hook = 0.1 <= ring <= 0.2 and (y <= 0.36 or x >= 0.5)
    on_stem = 0.43 <= x <= 0.57 and 0.5 <= y <= 0.64 or near_segment(x, y, 0.6, 0.46, 0.5, 0.56, 0.07)
    on_dot = math.hypot(x - 0.5, y - 0.77) <= 0.075
    if on_hook or on_stem or on_dot:
        return mark
    if rich:
        return mix((90, 150, 255), (0, 40, 170), r / 0.42 * 0.6 + y * 0.4)
    return (0, 0, 255)


def own_icon(x, y, rich):
    # A sheet of drawing paper with a few painted cells, and a pencil across it.
    if near_segment(x, y, 0.88, 0.12, 0.42, 0.58, 0.075):
        if near_segment(x, y, 0.88, 0.12, 0.8, 0.2, 0.075):
            return (255, 128, 192) if rich else (255, 0, 255)
        return mix((255, 230, 60), (230, 170, 0), x) if rich else (255, 255, 0)
    if near_segment(x, y, 0.42, 0.58, 0.32, 0.68, 0.04):
        return (0, 0, 0)
    if near_segment(x, y, 0.42, 0.58, 0.35, 0.65, 0.07):
        return (230, 190, 140) if rich else (192, 192, 192)
    if 0.06 <= x <= 0.8 and 0.2 <= y <= 0.94:
        if x < 0.1 or x > 0.76 or y < 0.24 or y > 0.9:
            return (0, 0, 0)
        cx, cy = int((x - 0.1) / 0.11), int((y - 0.24) / 0.11)
        cells = {(0, 0): (255, 0, 0), (1, 0): (255, 0, 0), (0, 1): (255, 0, 0),
                 (4, 4): (0, 0, 255), (5, 4): (0, 0, 255), (4, 5): (0, 0, 255),
                 (5, 5): (0, 128, 0), (0, 5): (0, 128, 0)}
        return cells.get((cx, cy), (255, 255, 255))
    return TRANSPARENT


def globe(x, y, rich):
    dx, dy = (x - 0.5) / 0.46, (y - 0.5) / 0.46
    r = math.hypot(dx, dy)
    if r > 1.0:
        return TRANSPARENT
    if r > 0.9:
        return (0, 0, 128)
    lon = math.asin(max(-1.0, min(1.0, dx / math.sqrt(max(1e-9, 1 - dy * dy)))))
    lat = math.asin(max(-1.0, min(1.0, dy)))
    land = (math.sin(lon * 3.0 + 0.6) + math.cos(lat * 4.0 - 0.4) * 0.9 + math.sin(lon * 5 + lat * 3) * 0.5) > 0.6
    grid = any(abs(lon - k) < 0.07 for k in (-0.85, 0.0, 0.85)) or any(abs(dy - k) < 0.045 for k in (-0.5, 0.0, 0.5))
    if grid:
        return (255, 255, 255) if rich else (192, 192, 192)
    shade = 0.55 * r + 0.25 * (dx + dy)
    if land:
        return mix((80, 200, 60), (0, 90, 0), shade) if rich else (0, 128, 0)
    return mix((90, 170, 255), (0, 30, 150), shade) if rich else (0, 0, 255)


# --- pictures and the .ico layout


def render(design, size, bits):
    """Rows top line first; each pixel a palette index, or None where transparent."""
    palette = VGA16 if bits == 4 else palette256()
    cache = {}
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            colour = design((px + 0.5) / size, (py + 0.5) / size, bits == 8)
            if colour is TRANSPARENT:
                row.append(None)
            else:
                if colour not in cache:
                    cache[colour] = nearest(palette, colour)
                row.append(cache[colour])
        rows.append(row)
    return palette, rows


def pack_bits(values, bits):
    """One row of values, packed leftmost pixel in the high bits, padded to 4 bytes."""
    out = bytearray()
    acc, used = 0, 0
    for v in values:
        acc = (acc << bits) | v
        used += bits
        if used == 8:
            out.append(acc)
            acc, used = 0, 0
    if used:
        out.append(acc << (8 - used))
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def icon_image(design, size, bits):
    palette, rows = render(design, size, bits)
    colour_rows = b"".join(pack_bits([v or 0 for v in row], bits) for row in reversed(rows))
    mask_rows = b"".join(pack_bits([1 if v is None else 0 for v in row], 1) for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(colour_rows), 0, 0,
                         len(palette), 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return header + table + colour_rows + mask_rows


def ico_file(images):
    """images: list of (size, bits, bytes)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        colour_count = 16 if bits == 4 else 0
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


SIX = [(16, 4), (32, 4), (48, 4), (16, 8), (32, 8), (48, 8)]
GROUPS = {
    "A": (letter_a, [(32, 8)]),
    "HELP": (help_mark, SIX),
    "MAINICON": (own_icon, [(32, 8)]),
    "WORLD": (globe, SIX),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, (design, formats) in GROUPS.items():
        images = [(size, bits, icon_image(design, size, bits)) for size, bits in formats]
        with open(os.path.join(folder, name + ".ico"), "wb") as f:
            f.write(ico_file(images))


if __name__ == "__main__":
    main()
