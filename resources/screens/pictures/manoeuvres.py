"""The next-manoeuvre panel's icons: the way through the junction as a yellow arrow with
a dark edge, as the enlarged junction draws it, over the dark roads it leaves."""

import math

from .pen import arrow_path, drawing
from .style import INK, WHITE, YELLOW

ROAD = (51, 51, 77)
SHAFT = 9  # points, of a 60-point icon
HEAD_LENGTH, HEAD_WIDTH = 16, 24


def road(pen, points):
    pen.line(points, WHITE, SHAFT + 7)
    pen.line(points, ROAD, SHAFT + 4)


def arrow(pen, points):
    shaft, head = arrow_path(points, HEAD_LENGTH, HEAD_WIDTH)

    def paint(p, colour):
        p.line(shaft, colour, SHAFT)
        p.polygon(head, colour)
    pen.outlined(paint, YELLOW, INK, 1.6)


def turn(bend):
    """An arrow up from the bottom that bends by the angle (degrees, + to the right)."""
    def draw(pen):
        s = pen.w / 60
        a = math.radians(bend)
        cx, cy = 30 - 10 * math.sin(a), 34
        end = (cx + 32 * math.sin(a), cy - 32 * math.cos(a))
        if abs(bend) == 90:
            end = (cx + 34 * math.sin(a), cy)
        pts = [(cx, 57), (cx, cy), end]
        road(pen, [(p[0] * s, p[1] * s) for p in [(cx, 60), (cx, 4)]])
        arrow(pen, [(p[0] * s, p[1] * s) for p in pts])
    return draw


def back(side):
    """A sharp turn back to the side (-1 left, +1 right)."""
    def draw(pen):
        s = pen.w / 60
        cx = 30 - side * 12
        pts = [(cx, 57), (cx, 20), (cx + side * 30, 50)]
        road(pen, [(cx * s, 60 * s), (cx * s, 4 * s)])
        arrow(pen, [(x * s, y * s) for x, y in pts])
    return draw


def uturn(side):
    """Up, round to the side, and back down."""
    def draw(pen):
        s = pen.w / 60
        x_up, x_down = 30 - side * 10, 30 + side * 10
        pts = [(x_up, 57), (x_up, 26)]
        for i in range(1, 12):
            t = math.pi * i / 12
            pts.append((30 - side * 10 * math.cos(t), 26 - 10 * math.sin(t)))
        pts += [(x_down, 26), (x_down, 52)]
        arrow(pen, [(x * s, y * s) for x, y in pts])
    return draw


drawing("icon_map_simpleguide_straight.png")(turn(0))
drawing("icon_map_simpleguide_left.png")(turn(-90))
drawing("icon_map_simpleguide_right.png")(turn(90))
drawing("icon_map_simpleguide_leftfront.png")(turn(-45))
drawing("icon_map_simpleguide_rightfront.png")(turn(45))
drawing("icon_map_simpleguide_leftback.png")(back(-1))
drawing("icon_map_simpleguide_rightback.png")(back(1))
drawing("icon_map_simpleguide_leftuturn.png")(uturn(-1))
drawing("icon_map_simpleguide_rightuturn.png")(uturn(1))


@drawing("icon_map_simpleguide_cross.png")
def cross(pen):
    s = pen.w / 60
    road(pen, [(4 * s, 30 * s), (56 * s, 30 * s)])
    road(pen, [(30 * s, 60 * s), (30 * s, 4 * s)])
    arrow(pen, [(30 * s, 57 * s), (30 * s, 5 * s)])


@drawing("icon_map_simpleguide_ra.png")
def roundabout(pen):
    s = pen.w / 60
    pen.circle(30 * s, 32 * s, 15 * s, outline=WHITE, width=SHAFT + 3)
    pen.circle(30 * s, 32 * s, 15 * s, outline=ROAD, width=SHAFT)
    pts = [(30, 58), (30, 47)]
    for i in range(0, 14):  # counter-clockwise round the island, out at the top right
        t = math.radians(90 - i * 12)
        pts.append((30 + 15 * math.cos(t), 32 + 15 * math.sin(t)))
    pts.append((52, 8))
    arrow(pen, [(x * s, y * s) for x, y in pts])


@drawing("icon_map_simpleguide_tollgate.png")
def tollgate(pen):
    s = pen.w / 60
    pen.rounded(8 * s, 12 * s, 30 * s, 52 * s, 3 * s, fill=(60, 120, 200), outline=WHITE, width=1.5 * s)
    pen.rect(12 * s, 16 * s, 26 * s, 28 * s, (200, 228, 255))
    pen.text(19 * s, 41 * s, "¥", 14 * s, WHITE)
    pen.rect(30 * s, 30 * s, 34 * s, 52 * s, (90, 90, 100))
    for i in range(6):  # the barrier arm, red and white
        pen.rect((30 + i * 4.5) * s, 26 * s, (34.5 + i * 4.5) * s, 30 * s, (220, 40, 40) if i % 2 == 0 else WHITE)
    pen.line([(4 * s, 54 * s), (56 * s, 54 * s)], ROAD, 3 * s)


@drawing("icon_map_simpleguide_tunnel.png")
def tunnel(pen):
    s = pen.w / 60
    pen.rounded(4 * s, 10 * s, 56 * s, 56 * s, 6 * s, fill=(120, 110, 96))
    pen.draw.pieslice(pen.box(12 * s, 18 * s, 48 * s, 70 * s), 180, 360, fill=(25, 25, 30, 255))
    pen.rect(12 * s, 43 * s, 48 * s, 56 * s, (25, 25, 30))
    pen.polygon([(27 * s, 30 * s), (33 * s, 30 * s), (40 * s, 56 * s), (20 * s, 56 * s)], ROAD)
    pen.line([(30 * s, 34 * s), (30 * s, 40 * s)], YELLOW, 1.5 * s, rounded=False)
    pen.line([(30 * s, 46 * s), (30 * s, 54 * s)], YELLOW, 1.5 * s, rounded=False)


@drawing("icon_map_simpleguide_dest.png")
def destination(pen):
    s = pen.w / 60
    pen.line([(18 * s, 56 * s), (18 * s, 8 * s)], INK, 3 * s)
    for row in range(4):
        for col in range(5):
            colour = INK if (row + col) % 2 else WHITE
            pen.rect((19.5 + col * 6) * s, (8 + row * 5.5) * s, (25.5 + col * 6) * s, (13.5 + row * 5.5) * s, colour)
    pen.rounded(19.5 * s, 8 * s, 49.5 * s, 30 * s, 1, outline=INK, width=1 * s)
    pen.circle(18 * s, 56 * s, 4 * s, fill=(222, 60, 50))
