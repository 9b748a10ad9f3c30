#!/usr/bin/env python3
"""Draws the toolbar strip and the application icon as 16-colour PNGs.

The strip keeps the button-face grey behind its pictures, as toolbar bitmaps
do (the program makes it see-through when it cuts the strip); the icon's grey
is see-through in the file.

The pictures are pixel art in the standard 16-colour palette, kept here as
text so that a change to a button's picture is a reviewable diff. Run it from
anywhere; it writes images/toolbar.png and images/tabulon.png next to itself.
"""
import os
import struct
import zlib

PALETTE = {
    "k": (0x00, 0x00, 0x00), "R": (0x80, 0x00, 0x00), "G": (0x00, 0x80, 0x00),
    "Y": (0x80, 0x80, 0x00), "B": (0x00, 0x00, 0x80), "M": (0x80, 0x00, 0x80),
    "C": (0x00, 0x80, 0x80), "g": (0x80, 0x80, 0x80), ".": (0xC0, 0xC0, 0xC0),
    "r": (0xFF, 0x00, 0x00), "l": (0x00, 0xFF, 0x00), "y": (0xFF, 0xFF, 0x00),
    "b": (0x00, 0x00, 0xFF), "m": (0xFF, 0x00, 0xFF), "c": (0x00, 0xFF, 0xFF),
    "w": (0xFF, 0xFF, 0xFF),
}
ORDER = "kRGYBMCg.rlybmcw"

# The twelve 16 x 15 button pictures, in the order of the toolbar's buttons.
BUTTONS = [
    ("printer", """
................
.....kkkkkkk....
....kwwwwwwk....
....kwkkkkwk....
....kwwwwwwk....
..kkkkkkkkkkkk..
.kwwwwwwwwwwwwk.
.kwwwwwwwwwwlwk.
.kggggggggggggk.
.kggggggggggggk.
.kkkkkkkkkkkkkk.
...kwwwwwwwwk...
...kwkkkkkkwk...
...kwwwwwwwwk...
...kkkkkkkkkk...
"""),
    ("red letter P", """
................
...rrrrrrrr.....
...rrrrrrrrrr...
...rrr....rrrr..
...rrr.....rrr..
...rrr.....rrr..
...rrr....rrrr..
...rrrrrrrrrr...
...rrrrrrrr.....
...rrr..........
...rrr..........
...rrr..........
...rrr..........
...rrr..........
................
"""),
    ("open folder", """
................
................
..kkkk..........
.kyyyyk.........
.kywwwykkkkkkk..
.kywyyyyyyyyyk..
.kywykkkkkkkkkkk
.kyykYYYYYYYYYYk
.kyykYYYYYYYYYk.
.kykYYYYYYYYYYk.
.kykYYYYYYYYYk..
.kkYYYYYYYYYYk..
.kkkkkkkkkkkk...
................
................
"""),
    ("grid in front of a page", """
.....kkkkkkkk...
.....kwwwwwwkk..
.....kwkkkkwkwk.
.....kwwwwwwkkkk
kkkkkkkkkkkwwwwk
kcccckcccckwkkwk
kkkkkkkkkkkwwwwk
kwwwwkwwwwkwkkwk
kkkkkkkkkkkwwwwk
kwwwwkwwwwkwkkwk
kkkkkkkkkkkwwwwk
.....kwkkkkkkkwk
.....kwwwwwwwwwk
.....kkkkkkkkkkk
................
"""),
    ("page of cells", """
................
.kkkkkkkkkkkkk..
.kwwwwwwwwwwwk..
.kBBBBBBBBBBBk..
.kBcccBcccBccBk.
.kBBBBBBBBBBBk..
.kBwwwBwwwBwwk..
.kBBBBBBBBBBBk..
.kBwwwBwwwBwwk..
.kBBBBBBBBBBBk..
.kBwwwBwwwBwwk..
.kBBBBBBBBBBBk..
.kwwwwwwwwwwwk..
.kkkkkkkkkkkkk..
................
"""),
    ("page of text lines", """
..kkkkkkkkk.....
..kwwwwwwwkk....
..kwkkkkwwkwk...
..kwwwwwwwkkkk..
..kwkkkkkkkwwk..
..kwwwwwwwwwwk..
..kwkkkkkkkkwk..
..kwwwwwwwwwwk..
..kwkkkkkkkwwk..
..kwwwwwwwwwwk..
..kwkkkkkkkkwk..
..kwwwwwwwwwwk..
..kwkkkkkwwwwk..
..kwwwwwwwwwwk..
..kkkkkkkkkkkk..
"""),
    ("arrow pointing at a bar", """
................
............BB..
............BB..
.......k....BB..
.......kk...BB..
.......klk..BB..
kkkkkkkkllk.BB..
kllllllllllkBB..
kkkkkkkkllk.BB..
.......klk..BB..
.......kk...BB..
.......k....BB..
............BB..
............BB..
................
"""),
    ("green question mark", """
................
.....GGGGGG.....
....GGGGGGGG....
...GGG....GGG...
...GGG....GGG...
..........GGG...
.........GGG....
........GGG.....
.......GGG......
.......GGG......
.......GGG......
................
.......GGG......
.......GGG......
................
"""),
    ("floppy disk", """
.kkkkkkkkkkkkkk.
.kBkwwwwwwwwkBk.
.kBkwwwwwwwwkBk.
.kBkwwwwwwwwkBk.
.kBkwwwwwwwwkBk.
.kBkkkkkkkkkkBk.
.kBBBBBBBBBBBBk.
.kBBBBBBBBBBBBk.
.kBBggggggggBBk.
.kBBggggBBggBBk.
.kBBggggBBggBBk.
.kBBggggBBggBBk.
.kBBggggggggBBk.
..kkkkkkkkkkkkk.
................
"""),
    ("letter H with a question mark", """
................
BBB...BBB..rrr..
BBB...BBB.rr.rr.
BBB...BBB....rr.
BBB...BBB...rr..
BBB...BBB..rr...
BBBBBBBBB..rr...
BBBBBBBBB.......
BBB...BBB..rr...
BBB...BBB..rr...
BBB...BBB.......
BBB...BBB.......
BBB...BBB.......
BBB...BBB.......
................
"""),
    ("yellow question mark", """
.....kkkkkk.....
....kyyyyyyk....
...kyyyyyyyyk...
..kyyykkkkyyyk..
..kyyyk..kyyyk..
...kkk..kyyyk...
.......kyyyk....
......kyyyk.....
......kyyyk.....
......kyyyk.....
.......kkk......
.......kkk......
......kyyyk.....
......kyyyk.....
.......kkk......
"""),
    ("red X", """
................
.rr.........rr..
.rrr.......rrr..
..rrr.....rrr...
...rrr...rrr....
....rrr.rrr.....
.....rrrrr......
......rrr.......
.....rrrrr......
....rrr.rrr.....
...rrr...rrr....
..rrr.....rrr...
.rrr.......rrr..
.rr.........rr..
................
"""),
]


def rows_of(art):
    rows = art.strip("\n").split("\n")
    return rows


def icon_rows():
    """The 32 x 32 application icon: a table whose heading row is navy and
    whose cells are white, on a pale page with a shadow."""
    size = 32
    pixels = [["." for _ in range(size)] for _ in range(size)]
    left, top, right, bottom = 2, 3, 28, 27
    for y in range(top + 2, bottom + 3):
        for x in range(left + 2, right + 3):
            pixels[y][x] = "g"
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            heading = y <= top + 5
            line = (x - left) % 9 == 0 or (y - top - 5) % 5 == 0
            if edge or line:
                pixels[y][x] = "k"
            elif heading:
                pixels[y][x] = "B"
            elif (x - left) < 9:
                pixels[y][x] = "c"
            else:
                pixels[y][x] = "w"
    for y, x in [(top + 2, left + 3), (top + 2, left + 4), (top + 2, left + 5),
                 (top + 3, left + 4), (top + 4, left + 4)]:
        pixels[y][x] = "y"
    return ["".join(row) for row in pixels]


def write_png(path, rows, see_through_grey=False):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        if len(row) != width:
            raise ValueError(f"{path}: row {row!r} is {len(row)} wide, not {width}")
        raw.append(0)
        for x in range(0, width, 2):
            high = ORDER.index(row[x])
            low = ORDER.index(row[x + 1]) if x + 1 < width else 0
            raw.append(high << 4 | low)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    palette = b"".join(bytes(PALETTE[c]) for c in ORDER)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
    png += chunk(b"PLTE", palette)
    if see_through_grey:
        alphas = bytes(0 if c == "." else 255 for c in ORDER[: ORDER.index(".") + 1])
        png += chunk(b"tRNS", alphas)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
    strip = [""] * 15
    for name, art in BUTTONS:
        rows = rows_of(art)
        if len(rows) != 15 or any(len(r) != 16 for r in rows):
            raise ValueError(f"the {name} picture is not 16 x 15")
        strip = [s + r for s, r in zip(strip, rows)]
    write_png(os.path.join(here, "toolbar.png"), strip)
    write_png(os.path.join(here, "tabulon.png"), icon_rows(), see_through_grey=True)


if __name__ == "__main__":
    main()
