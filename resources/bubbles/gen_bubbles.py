#!/usr/bin/python3
"""Draws the pictures of the bubbles and the map panel into the bundle, at one pixel per
point (NAME.png) and at two (NAME@2x.png): the bubble's left and right halves and its middle
with the pointer (bleb_left, bleb_right, bleb_middle), the long-press pin falling and landed
(bleb, bleb_down), the bubble's icon buttons (button_bleb_left, button_bleb_right, trash:
what each does written on it, 周边 for the search around, 到这 for the route there, 删除 for
removing the route's destination), the six states of the back-to-my-position button
(back_*), and the panel's compass and centre arrow (sdkmap_compass, sdkmap_arrow).

Usage: gen_bubbles.py OUT_DIR
"""

import os
import sys
from functools import partial

from PIL import Image, ImageDraw, ImageFont

SUPER = 4   # drawn this many times larger, then scaled down for smooth edges
SCALES = {"": 1, "@2x": 2}  # file name suffix -> pixels per point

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


def canvas(w, h, scale):
    img = Image.new("RGBA", (w * scale * SUPER, h * scale * SUPER), CLEAR)
    return img, ImageDraw.Draw(img), scale * SUPER


def done(img, w, h, scale):
    return img.resize((w * scale, h * scale), Image.LANCZOS)


def half(left, scale):
    """One half of the bubble body, 35 x 50 points, rounded on its outer side."""
    w, h = 35, 50
    img, d, s = canvas(w, h, scale)
    if left:
        d.rounded_rectangle((0, 0, (w + 12) * s, BODY_HEIGHT * s), radius=8 * s, fill=BODY)
    else:
        d.rounded_rectangle((-12 * s, 0, w * s - 1, BODY_HEIGHT * s), radius=8 * s, fill=BODY)
    return done(img, w, h, scale)


def middle(scale):
    """The middle of the bubble with the pointer below it, 20 x 50 points."""
    w, h = 20, 50
    img, d, s = canvas(w, h, scale)
    d.rectangle((0, 0, w * s, BODY_HEIGHT * s), fill=BODY)
    d.polygon([(2 * s, (BODY_HEIGHT - 1) * s), (18 * s, (BODY_HEIGHT - 1) * s), (10 * s, 49 * s)], fill=BODY)
    return done(img, w, h, scale)


def pin(landed, scale):
    """The long-press pin, 24 x 36 points, its tip at the bottom centre."""
    w, h = 24, 36
    img, d, s = canvas(w, h, scale)
    if landed:
        d.ellipse((6 * s, 32 * s, 18 * s, 36 * s), fill=SHADOW)
    d.polygon([(9 * s, 16 * s), (15 * s, 16 * s), (12 * s, 35 * s)], fill=(90, 90, 90, 255))
    d.ellipse((3 * s, 1 * s, 21 * s, 19 * s), fill=WHITE)
    d.ellipse((5 * s, 3 * s, 19 * s, 17 * s), fill=RED)
    d.ellipse((8 * s, 6 * s, 12 * s, 10 * s), fill=(255, 170, 160, 255))
    return done(img, w, h, scale)


# The icon buttons' words and tiles: the search around (周边, the detail screen's word), the
# route to the place (到这, as its 到这里去) and the removal of the route's destination (删除).
ICON_BUTTONS = {"left": ("周边", BLUE), "right": ("到这", GREEN), "trash": ("删除", RED)}


def icon_button(kind, scale):
    """A bubble's icon button, 20 x 20 points: what it does written on a coloured tile."""
    w = h = 20
    word, colour = ICON_BUTTONS[kind]
    img, d, s = canvas(w, h, scale)
    d.rounded_rectangle((0, 0, 20 * s - 1, 20 * s - 1), radius=5 * s, fill=WHITE)
    d.rounded_rectangle((1 * s, 1 * s, 19 * s - 1, 19 * s - 1), radius=4 * s, fill=colour)
    font = ImageFont.truetype(FONT_PATH, 9 * s)
    d.text((10 * s, 10 * s), word, font=font, fill=WHITE, anchor="mm")
    return done(img, w, h, scale)


def back_button(kind, scale):
    """The back-to-my-position button's states, 40 x 40 points."""
    w = h = 40
    img, d, s = canvas(w, h, scale)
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
    return done(img, w, h, scale)


def compass(scale):
    """The compass turned with the map, 30 x 30 points, north up."""
    w = h = 30
    img, d, s = canvas(w, h, scale)
    c = 15 * s
    d.ellipse((1 * s, 1 * s, 29 * s, 29 * s), outline=(90, 90, 90, 255), width=2 * s)
    d.polygon([(c, 3 * s), (19 * s, c), (11 * s, c)], fill=RED)
    d.polygon([(c, 27 * s), (19 * s, c), (11 * s, c)], fill=(120, 120, 120, 255))
    return done(img, w, h, scale)


def arrow(scale):
    """The arrow toward the map centre, 20 x 20 points, pointing up."""
    w = h = 20
    img, d, s = canvas(w, h, scale)
    d.polygon([(10 * s, 1 * s), (18 * s, 18 * s), (10 * s, 14 * s), (2 * s, 18 * s)], fill=WHITE)
    return done(img, w, h, scale)


PICTURES = {
    "bleb_left": partial(half, True),
    "bleb_right": partial(half, False),
    "bleb_middle": middle,
    "bleb": partial(pin, False),
    "bleb_down": partial(pin, True),
    "button_bleb_left": partial(icon_button, "left"),
    "button_bleb_right": partial(icon_button, "right"),
    "trash": partial(icon_button, "trash"),
    "back_my_position_gps": partial(back_button, "gps"),
    "back_progressbar": partial(back_button, "progress"),
    "back_headup": partial(back_button, "headup"),
    "back_northup": partial(back_button, "northup"),
    "back_my_position_no": partial(back_button, "no"),
    "back_northup_grey": partial(back_button, "northup_grey"),
    "sdkmap_compass": compass,
    "sdkmap_arrow": arrow,
}


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, draw in PICTURES.items():
        for suffix, scale in SCALES.items():
            draw(scale).save(os.path.join(out_dir, name + suffix + ".png"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
