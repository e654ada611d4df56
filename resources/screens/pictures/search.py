"""The search screens: the menu's entry icons and the result rows' direction mark."""

import math

from .pen import drawing
from .style import BLUE, GREEN, INK, ORANGE, RED, WHITE


def tile(pen, colour):
    """The rounded coloured tile every menu icon stands on."""
    pen.rounded(1, 1, pen.w - 1, pen.h - 1, pen.w * 0.22, fill=colour)


@drawing("src_menu_name.png")
def by_name(pen):
    s = pen.w / 36
    tile(pen, BLUE)
    pen.circle(15 * s, 15 * s, 7.5 * s, outline=WHITE, width=2.6 * s)
    pen.line([(20.5 * s, 20.5 * s), (28 * s, 28 * s)], WHITE, 3.4 * s)


@drawing("src_menu_bus.png")
def by_bus(pen):
    s = pen.w / 36
    tile(pen, GREEN)
    pen.rounded(9 * s, 7 * s, 27 * s, 27 * s, 3.5 * s, fill=WHITE)
    pen.rect(11 * s, 10 * s, 25 * s, 17 * s, GREEN)
    pen.circle(13 * s, 22.5 * s, 1.8 * s, fill=GREEN)
    pen.circle(23 * s, 22.5 * s, 1.8 * s, fill=GREEN)
    pen.rect(11 * s, 27 * s, 14 * s, 30 * s, WHITE)
    pen.rect(22 * s, 27 * s, 25 * s, 30 * s, WHITE)


def pin(pen, cx, top, r, colour):
    """A map pin whose point stands at (cx, top + 2.6 r)."""
    pen.polygon([(cx - r * 0.86, top + r * 1.5), (cx + r * 0.86, top + r * 1.5), (cx, top + r * 2.6)], colour)
    pen.circle(cx, top + r, r, fill=colour)
    pen.circle(cx, top + r, r * 0.4, fill=WHITE)


@drawing("src_menu_around.png")
def around(pen):
    s = pen.w / 36
    tile(pen, ORANGE)
    pen.circle(18 * s, 22 * s, 9 * s, outline=WHITE, width=1.8 * s)
    for angle in range(0, 360, 60):
        a = math.radians(angle)
        pen.circle(18 * s + 9 * s * math.cos(a), 22 * s + 9 * s * math.sin(a), 1.8 * s, fill=WHITE)
    pin(pen, 18 * s, 5 * s, 5.5 * s, RED)


@drawing("src_menu_road.png")
def road(pen):
    s = pen.w / 36
    tile(pen, (110, 116, 128))
    pen.polygon([(13 * s, 5 * s), (23 * s, 5 * s), (30 * s, 31 * s), (6 * s, 31 * s)], INK)
    for y in (7, 14, 21):
        pen.polygon([(17.4 * s, y * s), (18.6 * s, y * s), (18.9 * s, (y + 4.5) * s), (17.1 * s, (y + 4.5) * s)], WHITE)
    pen.line([(13 * s, 5 * s), (6 * s, 31 * s)], WHITE, 1.2 * s)
    pen.line([(23 * s, 5 * s), (30 * s, 31 * s)], WHITE, 1.2 * s)


@drawing("src_menu_area.png")
def area(pen):
    s = pen.w / 36
    tile(pen, (60, 150, 170))
    folds = [(6, 9), (14, 6), (22, 9), (30, 6), (30, 27), (22, 30), (14, 27), (6, 30)]
    pen.polygon([(x * s, y * s) for x, y in folds], WHITE)
    pen.polygon([(14 * s, 6 * s), (22 * s, 9 * s), (22 * s, 30 * s), (14 * s, 27 * s)], (214, 232, 238))
    pen.line([(9 * s, 20 * s), (13 * s, 15 * s), (19 * s, 19 * s), (26 * s, 13 * s)], RED, 1.6 * s)


@drawing("search_direction_mark.png")
def direction(pen):
    """An arrow pointing north; the rows turn it by the result's direction."""
    w, h = pen.w, pen.h
    shape = [(w / 2, h * 0.06), (w * 0.86, h * 0.9), (w / 2, h * 0.68), (w * 0.14, h * 0.9)]
    pen.outlined(lambda p, c: p.polygon(shape, c), BLUE, WHITE, 0.8)
