#!/usr/bin/python3
"""Checks emblo-lib's difference hashes against Pillow's own computation.

imagehash.dhash(picture) is: picture.convert("L").resize((9, 8), LANCZOS), then one bit
per pair of neighbours in a row, 1 where the right one is brighter, rows top to bottom,
most significant bit first. Pillow decodes each picture itself here, from the .ico
directory read below, so the two sides share nothing but the file.

Usage: dhash_against_pillow.py EMBLO-LIB FILE.ico...
"""
import io
import json
import random
import struct
import subprocess
import sys
import tempfile

from PIL import Image, IcoImagePlugin


def dhash(picture):
    small = picture.convert("L").resize((9, 8), Image.LANCZOS)
    pixels = list(small.getdata())
    bits = 0
    for y in range(8):
        for x in range(8):
            bits = (bits << 1) | (pixels[y * 9 + x + 1] > pixels[y * 9 + x])
    return "%016x" % bits


def pictures_of(path):
    """Each directory entry's picture as Pillow decodes it, in directory order."""
    data = open(path, "rb").read()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    ico = IcoImagePlugin.IcoFile(io.BytesIO(data))
    by_offset = {entry["offset"]: index for index, entry in enumerate(ico.entry)}
    result = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        result.append(ico.frame(by_offset[offset]))
    return result


def noise(rng, width, height):
    picture = Image.new("RGBA", (width, height))
    picture.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256), rng.randrange(256))
                     for _ in range(width * height)])
    return picture


def png_icon(path, picture):
    """An .ico of one PNG picture of any size, the directory's sizes left 0."""
    png = io.BytesIO()
    picture.save(png, "PNG")
    data = png.getvalue()
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, 1))
        out.write(struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(data), 22))
        out.write(data)


def made_up_icons(folder):
    """Pictures with alpha and fine detail, stored as PNG by Pillow's ICO writer; rows
    of every length a sum of eight samples at a time leaves a tail of, and the largest
    side a picture may have."""
    rng = random.Random(24)
    paths = []
    for side in (48, 256):
        path = "%s/noise%d.ico" % (folder, side)
        noise(rng, side, side).save(path, sizes=[(side, side)])
        paths.append(path)
    for width, height in ((37, 5), (100, 13), (1000, 9), (2048, 24)):
        path = "%s/noise%dx%d.ico" % (folder, width, height)
        png_icon(path, noise(rng, width, height))
        paths.append(path)
    return paths


def main():
    tool, files = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as folder:
        files = files + made_up_icons(folder)
        checked, failures = 0, []
        for path in files:
            run = subprocess.run([tool, "list", "--jsonl", "--hashes", "-j", "2", path],
                                 capture_output=True, check=True, text=True)
            record = json.loads(run.stdout)
            ours = [image["dhash"] for image in record["icons"][0]["images"]]
            theirs = [dhash(picture) for picture in pictures_of(path)]
            if len(ours) != len(theirs):
                failures.append("%s: %d hashes, Pillow sees %d pictures" % (path, len(ours), len(theirs)))
                continue
            for i, (a, b) in enumerate(zip(ours, theirs)):
                checked += 1
                if a != b:
                    distance = bin(int(a, 16) ^ int(b, 16)).count("1")
                    failures.append("%s picture %d: %s, Pillow %s (distance %d)" % (path, i, a, b, distance))
        print("%d pictures compared" % checked)
        for failure in failures:
            print(failure)
        return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
