#!/usr/bin/python3
"""Makes a module's thumbnail the way a thumbnailer built on icoextract does.

Usage: icoextract_thumbnail.py SIZE MODULE OUT.png

The module's first icon group through icoextract (which maps the file and reads its
resource directory with pefile), opened with Pillow at its largest picture, scaled to
SIZE x SIZE and written as PNG. Debian 12's icoextract 0.1.4 ships no thumbnailer of
its own, so this stands in for it when the figures are measured.
"""
import sys

from icoextract import IconExtractor
from PIL import Image


def main():
    size, module, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    icon = Image.open(IconExtractor(module).get_icon())
    icon.resize((size, size), Image.LANCZOS).save(target, "PNG")


if __name__ == "__main__":
    main()
