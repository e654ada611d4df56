"""The compass tool: the dial faces (north marked; the screen turns the big one by the
heading, the small one's needle), the big dial's fixed mark of the way ahead, and the
side brackets that frame the dial."""

import math

from .pen import drawing
from .style import DARK_BOTTOM, DARK_TOP, INK, RED, WHITE

FACE = (248, 249, 251)
TICK = (90, 96, 108)


def ticks(pen, c, r, step, long_inner):
    """Ticks every `step` degrees round the dial, longer at the four points, red at north."""
    for degree in range(0, 360, step):
        a = math.radians(degree)
        long_tick = degree % 90 == 0
        inner = r * (long_inner if long_tick else 0.8)
        outer = r * 0.88
        pen.line([(c + inner * math.sin(a), c - inner * math.cos(a)),
                  (c + outer * math.sin(a), c - outer * math.cos(a))],
                 RED if degree == 0 else TICK, max(1, r / (30 if long_tick else 60)))


def small_dial(pen):
    """The small dial at the corner: a face with the north marked, the needle turning on it."""
    w = pen.w
    c, r = w / 2, w / 2 - 1
    pen.shadow(c - r, c - r, c + r, c + r, r, offset=1.5, blur=3)
    pen.circle(c, c, r, fill=DARK_BOTTOM)
    pen.circle(c, c, r * 0.9, fill=FACE)
    ticks(pen, c, r, 30, 0.72)
    pen.polygon([(c, c - r * 0.86), (c - r * 0.14, c - r * 0.6), (c + r * 0.14, c - r * 0.6)], RED)


def ring_dial(pen):
    """The big dial rings the own position, which the map shows in its middle while it
    follows it: ticks and letters on a band, and the middle left clear."""
    w = pen.w
    c, r = w / 2, w / 2 - 1
    hole = r * 0.5
    pen.circle(c, c, r, outline=DARK_BOTTOM, width=r * 0.1)
    pen.circle(c, c, r * 0.9 - 0.5, outline=FACE + (235,), width=r * 0.4)
    pen.circle(c, c, hole + 0.5, outline=DARK_BOTTOM, width=1.5)
    ticks(pen, c, r, 10, 0.74)
    for degree, letter in ((0, "北"), (90, "东"), (180, "南"), (270, "西")):
        a = math.radians(degree)
        pen.text(c + r * 0.62 * math.sin(a), c - r * 0.62 * math.cos(a), letter, r * 0.15,
                 RED if degree == 0 else INK)


def pointer(pen):
    """The heading pointer: a slim needle, red to the front, over a hub."""
    w = pen.w
    c, r = w / 2, w / 2
    half = max(2.5, r * 0.07)
    pen.polygon([(c, c - r * 0.5), (c + half, c), (c - half, c)], RED, outline=WHITE, width=max(0.6, r / 80))
    pen.polygon([(c, c + r * 0.5), (c + half, c), (c - half, c)], (170, 176, 186), outline=WHITE, width=max(0.6, r / 80))
    pen.circle(c, c, max(2.5, r * 0.08), fill=INK, outline=WHITE, width=max(0.6, r / 60))


def lubber(pen):
    """The big dial's fixed mark of the way ahead: a red wedge on its rim, the middle free."""
    w = pen.w
    c, r = w / 2, w / 2 - 1
    half = r * 0.09
    pen.polygon([(c, r * 0.14), (c + half, 1), (c - half, 1)], RED, outline=WHITE, width=1)


drawing("compassBig.png")(ring_dial)
drawing("compassSmall.png")(small_dial)
drawing("compassPin.png")(lubber)
drawing("compassSmallPin.png")(pointer)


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
