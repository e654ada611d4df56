#!/usr/bin/python3
"""Draws the pictures of the bubbles and the map panel into the bundle, at twice their
size in points (@2x): the bubble's left and right halves and its middle with the pointer
(bleb_left, bleb_right, bleb_middle), the long-press pin falling and landed (bleb,
bleb_down), the bubble's left and right icon buttons (button_bleb_left, button_bleb_right:
what each does written on it, 周边 for the search around, 到这 for the route there),
the six states of the back-to-my-position button (back_*), and the panel's compass and
centre arrow (sdkmap_compass, sdkmap_arrow).

Usage: gen_bubbles.py OUT_DIR
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

SUPER = 4   # drawn this many times larger, then scaled down for smooth edges
SCALE = 2   # pixels per point of the bundle's pictures

BODY = (34, 44, 64, 236)
EDGE = (255, 255, 255, 255)
BLUE = (30, 120, 240, 255)
RED = (220, 50, 40, 255)
GREY = (140, 140, 140, 255)
WHITE = (255, 255, 255, 255)
SHADOW = (0, 0, 0, 70)
CLEAR = (0, 0, 0, 0)
GREEN = (40, 150, 70, 255)
FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

BODY_HEIGHT = 42  # points of the bubble body; the pointer fills the rest of 50


def canvas(w, h):
    img = Image.new("RGBA", (w * SCALE * SUPER, h * SCALE * SUPER), CLEAR)
    return img, ImageDraw.Draw(img), SCALE * SUPER


def done(img, w, h):
    return img.resize((w * SCALE, h * SCALE), Image.LANCZOS)


def half(left):
    """One half of the bubble body, 35 x 50 points, rounded on its outer side."""
    w, h = 35, 50
    img, d, s = canvas(w, h)
    if left:
        d.rounded_rectangle((0, 0, (w + 12) * s, BODY_HEIGHT * s), radius=8 * s, fill=BODY)
    else:
        d.rounded_rectangle((-12 * s, 0, w * s - 1, BODY_HEIGHT * s), radius=8 * s, fill=BODY)
    return done(img, w, h)


def middle():
    """The middle of the bubble with the pointer below it, 20 x 50 points."""
    w, h = 20, 50
    img, d, s = canvas(w, h)
    d.rectangle((0, 0, w * s, BODY_HEIGHT * s), fill=BODY)
    d.polygon([(2 * s, (BODY_HEIGHT - 1) * s), (18 * s, (BODY_HEIGHT - 1) * s), (10 * s, 49 * s)], fill=BODY)
    return done(img, w, h)


def pin(landed):
    """The long-press pin, 24 x 36 points, its tip at the bottom centre."""
    w, h = 24, 36
    img, d, s = canvas(w, h)
    if landed:
        d.ellipse((6 * s, 32 * s, 18 * s, 36 * s), fill=SHADOW)
    d.polygon([(9 * s, 16 * s), (15 * s, 16 * s), (12 * s, 35 * s)], fill=(90, 90, 90, 255))
    d.ellipse((3 * s, 1 * s, 21 * s, 19 * s), fill=WHITE)
    d.ellipse((5 * s, 3 * s, 19 * s, 17 * s), fill=RED)
    d.ellipse((8 * s, 6 * s, 12 * s, 10 * s), fill=(255, 170, 160, 255))
    return done(img, w, h)


def icon_button(kind):
    """The bubble's icon buttons, 20 x 20 points, a word on a tile: the search around
    (left, 周边) and the route to the place (right, 到这), as the detail screen's 周边 and
    到这里去 say it."""
    w = h = 20
    img, d, s = canvas(w, h)
    d.rounded_rectangle((0, 0, 20 * s - 1, 20 * s - 1), radius=5 * s, fill=WHITE)
    d.rounded_rectangle((1 * s, 1 * s, 19 * s - 1, 19 * s - 1), radius=4 * s, fill=BLUE if kind == "left" else GREEN)
    font = ImageFont.truetype(FONT_PATH, 9 * s)
    d.text((10 * s, 10 * s), "周边" if kind == "left" else "到这", font=font, fill=WHITE, anchor="mm")
    return done(img, w, h)


def back_button(kind):
    """The back-to-my-position button's states, 40 x 40 points."""
    w = h = 40
    img, d, s = canvas(w, h)
    d.rounded_rectangle((0, 0, 40 * s - 1, 40 * s - 1), radius=6 * s, fill=(255, 255, 255, 235))
    c = 20 * s
    if kind in ("gps", "no"):
        colour = BLUE if kind == "gps" else GREY
        d.ellipse((c - 11 * s, c - 11 * s, c + 11 * s, c + 11 * s), outline=colour, width=3 * s)
        d.ellipse((c - 4 * s, c - 4 * s, c + 4 * s, c + 4 * s), fill=colour)
        for a, b in (((c, 4 * s), (c, 12 * s)), ((c, 28 * s), (c, 36 * s)),
                     ((4 * s, c), (12 * s, c)), ((28 * s, c), (36 * s, c))):
            d.line([a, b], fill=colour, width=3 * s)
        if kind == "no":
            d.line([(8 * s, 32 * s), (32 * s, 8 * s)], fill=RED, width=3 * s)
    elif kind == "progress":
        d.arc((8 * s, 8 * s, 32 * s, 32 * s), 200, 520, fill=GREY, width=4 * s)
        d.arc((8 * s, 8 * s, 32 * s, 32 * s), 160, 200, fill=BLUE, width=4 * s)
    elif kind == "headup":
        d.polygon([(c, 6 * s), (31 * s, 33 * s), (c, 26 * s), (9 * s, 33 * s)], fill=BLUE)
    else:
        north = RED if kind == "northup" else GREY
        south = (90, 90, 90, 255) if kind == "northup" else (200, 200, 200, 255)
        d.polygon([(c, 5 * s), (26 * s, c), (14 * s, c)], fill=north)
        d.polygon([(c, 35 * s), (26 * s, c), (14 * s, c)], fill=south)
    return done(img, w, h)


def compass():
    """The compass turned with the map, 30 x 30 points, north up."""
    w = h = 30
    img, d, s = canvas(w, h)
    c = 15 * s
    d.ellipse((1 * s, 1 * s, 29 * s, 29 * s), outline=(90, 90, 90, 255), width=2 * s)
    d.polygon([(c, 3 * s), (19 * s, c), (11 * s, c)], fill=RED)
    d.polygon([(c, 27 * s), (19 * s, c), (11 * s, c)], fill=(120, 120, 120, 255))
    return done(img, w, h)


def arrow():
    """The arrow toward the map centre, 20 x 20 points, pointing up."""
    w = h = 20
    img, d, s = canvas(w, h)
    d.polygon([(10 * s, 1 * s), (18 * s, 18 * s), (10 * s, 14 * s), (2 * s, 18 * s)], fill=WHITE)
    return done(img, w, h)


PICTURES = {
    "bleb_left": lambda: half(True),
    "bleb_right": lambda: half(False),
    "bleb_middle": middle,
    "bleb": lambda: pin(False),
    "bleb_down": lambda: pin(True),
    "button_bleb_left": lambda: icon_button("left"),
    "button_bleb_right": lambda: icon_button("right"),
    "back_my_position_gps": lambda: back_button("gps"),
    "back_progressbar": lambda: back_button("progress"),
    "back_headup": lambda: back_button("headup"),
    "back_northup": lambda: back_button("northup"),
    "back_my_position_no": lambda: back_button("no"),
    "back_northup_grey": lambda: back_button("northup_grey"),
    "sdkmap_compass": compass,
    "sdkmap_arrow": arrow,
}


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, draw in PICTURES.items():
        draw().save(os.path.join(out_dir, name + "@2x.png"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
