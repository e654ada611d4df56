"""The compass tool: the dial faces (north marked; the screen turns them by the heading),
the fixed pointers over them and the side brackets that frame the dial."""

import math

from .pen import drawing
from .style import DARK_BOTTOM, DARK_TOP, INK, RED, WHITE

FACE = (248, 249, 251)
TICK = (90, 96, 108)


def dial(with_letters):
    def draw(pen):
        w = pen.w
        c, r = w / 2, w / 2 - 1
        pen.shadow(c - r, c - r, c + r, c + r, r, offset=1.5, blur=3)
        pen.circle(c, c, r, fill=DARK_BOTTOM)
        pen.circle(c, c, r * 0.9, fill=FACE)
        for degree in range(0, 360, 10 if with_letters else 30):
            a = math.radians(degree)
            long_tick = degree % 90 == 0
            inner = r * (0.72 if long_tick else 0.8)
            outer = r * 0.88
            pen.line([(c + inner * math.sin(a), c - inner * math.cos(a)),
                      (c + outer * math.sin(a), c - outer * math.cos(a))],
                     RED if degree == 0 else TICK, max(1, r / (30 if long_tick else 60)))
        if with_letters:
            for degree, letter in ((0, "北"), (90, "东"), (180, "南"), (270, "西")):
                a = math.radians(degree)
                pen.text(c + r * 0.58 * math.sin(a), c - r * 0.58 * math.cos(a), letter, r * 0.17,
                         RED if degree == 0 else INK)
        else:
            pen.polygon([(c, c - r * 0.86), (c - r * 0.14, c - r * 0.6), (c + r * 0.14, c - r * 0.6)], RED)
    return draw


def pointer(pen):
    """The heading pointer: a slim needle, red to the front, over a hub."""
    w = pen.w
    c, r = w / 2, w / 2
    half = max(2.5, r * 0.07)
    pen.polygon([(c, c - r * 0.5), (c + half, c), (c - half, c)], RED, outline=WHITE, width=max(0.6, r / 80))
    pen.polygon([(c, c + r * 0.5), (c + half, c), (c - half, c)], (170, 176, 186), outline=WHITE, width=max(0.6, r / 80))
    pen.circle(c, c, max(2.5, r * 0.08), fill=INK, outline=WHITE, width=max(0.6, r / 60))


drawing("compassBig.png")(dial(True))
drawing("compassSmall.png")(dial(False))
drawing("compassPin.png", "compassSmallPin.png")(pointer)


def bracket(opening_right):
    """A curved bracket beside the dial, opening towards it."""
    def draw(pen):
        w, h = pen.w, pen.h
        pen.rounded(0, 0, w, h, w / 2, fill=(30, 34, 40, 60))
        sign = 1 if opening_right else -1
        x_mid, x_end = w / 2 - sign * w * 0.18, w / 2 + sign * w * 0.2
        points = [(x_end, h * 0.1), (x_mid, h * 0.3), (x_mid, h * 0.7), (x_end, h * 0.9)]
        pen.line(points, DARK_TOP, w * 0.14)
        pen.line(points, WHITE, w * 0.07)
    return draw


drawing("compass_left.png")(bracket(True))
drawing("compass_right.png")(bracket(False))
