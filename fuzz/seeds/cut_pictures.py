#!/usr/bin/env python3
"""Cuts the picture bytes of every image out of .ico files, as seeds for the
icon-image decoder: usage cut_pictures.py OUTPUT_FOLDER ICO..."""
import os
import struct
import sys

def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for path in sys.argv[2:]:
        if not os.path.isfile(path):
            continue
        data = open(path, "rb").read()
        if len(data) < 6:
            continue
        _, kind, count = struct.unpack_from("<HHH", data, 0)
        for i in range(count):
            at = 6 + 16 * i
            if at + 16 > len(data):
                break
            size, offset = struct.unpack_from("<II", data, at + 8)
            picture = data[offset:offset + size]
            if picture:
                name = "%s.%d.pic" % (os.path.basename(path), i)
                open(os.path.join(out, name), "wb").write(picture)

main()
