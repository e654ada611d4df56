#!/usr/bin/python3
"""Draws the pictures of the vehicle cursor into the bundle: the arrow of the heading-up
map (ufo_top.png), the position disc with its pointer of the north-up map
(ufo_north.png) and the grey arrow of a position off the road (ufonotonroute.png), each
pointing up; and the two larger variants for screens whose scale factor is not 1
(ufo_top800.png, ufo_north800.png). The map draws each picture's centre on the position
and turns it by the heading.

Usage: gen_cursor.py OUT_DIR
"""

import os
import sys

from PIL import Image, ImageDraw

SUPER = 8  # drawn this many times larger, then scaled down for smooth edges

BLUE = (30, 120, 240, 255)
GREY = (128, 128, 128, 255)
WHITE = (255, 255, 255, 255)
SHADOW = (0, 0, 0, 70)


def arrow(colour, size):
    """A navigation arrow, tip up, its notch below the centre. size: points of its side."""
    w, h = 26 * size, 32 * size
    img = Image.new("RGBA", (w * SUPER, h * SUPER), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = SUPER * size

    def shape(dx, dy, grow):
        # Tip, right corner, notch, left corner; grow widens it for the white edge.
        return [((13 + dx) * s, (1 - grow + dy) * s), ((24 + grow + dx) * s, (30.5 + grow * 0.6 + dy) * s),
                ((13 + dx) * s, (24 + grow * 0.3 + dy) * s), ((2 - grow + dx) * s, (30.5 + grow * 0.6 + dy) * s)]

    d.polygon(shape(0.6, 0.8, 0), fill=SHADOW)
    d.polygon(shape(0, 0, 0), fill=WHITE)
    d.polygon(shape(0, 0, -1.6), fill=colour)
    return img.resize((w, h), Image.LANCZOS)


def disc(colour, size):
    """A position disc with a white ring and a pointer up to the top edge."""
    w = h = 32 * size
    img = Image.new("RGBA", (w * SUPER, h * SUPER), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = SUPER * size
    c = 16 * s

    def circle(r, fill, dx=0.0, dy=0.0):
        d.ellipse((c - r * s + dx * s, c - r * s + dy * s, c + r * s + dx * s, c + r * s + dy * s), fill=fill)

    circle(9, SHADOW, 0.6, 0.8)
    # The pointer: its base sinks into the ring, its tip reaches the top edge.
    d.polygon([(16 * s, 0.5 * s), (23 * s, 10 * s), (9 * s, 10 * s)], fill=WHITE)
    d.polygon([(16 * s, 2.5 * s), (21.5 * s, 10 * s), (10.5 * s, 10 * s)], fill=colour)
    circle(9, WHITE)
    circle(7, colour)
    return img.resize((w, h), Image.LANCZOS)


PICTURES = {
    "ufo_top.png": lambda: arrow(BLUE, 1),
    "ufo_north.png": lambda: disc(BLUE, 1),
    "ufonotonroute.png": lambda: arrow(GREY, 1),
    "ufo_top800.png": lambda: arrow(BLUE, 2),
    "ufo_north800.png": lambda: disc(BLUE, 2),
}


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, draw in PICTURES.items():
        draw().save(os.path.join(out_dir, name))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
