#!/usr/bin/env python3
"""Draws the application icon at the hicolor theme's usual sizes, from the
pixel art of the 32 x 32 icon, by nearest-pixel scaling.

  make-icons.py FOLDER     writes FOLDER/<N>x<N>/tabulon.png for each size
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "res"))
import draw_images  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def scaled(rows, size):
    height, width = len(rows), len(rows[0])
    return ["".join(rows[y * height // size][x * width // size] for x in range(size))
            for y in range(size)]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    rows = draw_images.icon_rows()
    for size in SIZES:
        folder = os.path.join(argv[1], f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        draw_images.write_png(os.path.join(folder, "tabulon.png"), scaled(rows, size),
                              see_through_grey=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
