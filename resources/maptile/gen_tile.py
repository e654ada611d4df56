#!/usr/bin/python3
"""Draws the tile the map shows over a block whose data have not arrived yet: a 256 x 256
grid, translucent so that it reads on the day and the night background alike.

Usage: gen_tile.py OUT.png
"""

import sys

from PIL import Image, ImageDraw

SIZE = 256
CELL = 32
FILL = (128, 128, 128, 64)
GRID = (128, 128, 128, 140)


def main(out):
    tile = Image.new("RGBA", (SIZE, SIZE), FILL)
    draw = ImageDraw.Draw(tile)
    for at in range(0, SIZE, CELL):
        draw.rectangle([at, 0, at + 1, SIZE - 1], fill=GRID)
        draw.rectangle([0, at, SIZE - 1, at + 1], fill=GRID)
    tile.save(out)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
