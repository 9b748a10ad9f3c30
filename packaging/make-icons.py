#!/usr/bin/env python3
"""Draws the application icon at the hicolor theme's usual sizes, from the
pixel art of the 32 x 32 icon, by nearest-pixel scaling: icons/<N>x<N>/tabulon.png."""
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


def main():
    rows = draw_images.icon_rows()
    for size in SIZES:
        folder = os.path.join(here, "icons", f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        draw_images.write_png(os.path.join(folder, "tabulon.png"), scaled(rows, size))


if __name__ == "__main__":
    main()
