"""Small marks: the vehicle, route points, step-kind icons, camera signs, the map's
centre mark, the info bar's icons and the unread and feedback items."""

from .pen import drawing
from .style import BLUE, DEEP_BLUE, GREEN, INK, ORANGE, RED, WHITE

INFO_INK = (226, 230, 238)  # on the dark info bar


@drawing("ufo45.png")
def vehicle(pen):
    """The vehicle as a heading arrow pointing down: the junction view turns it half round
    for a car heading along the approach, which points up the picture."""
    w, h = pen.w, pen.h
    pen.circle(w / 2, h / 2, w * 0.47, fill=(255, 255, 255, 200))
    tip, tail, notch = (w / 2, h * 0.92), h * 0.12, h * 0.32
    shape = [tip, (w * 0.86, tail), (w / 2, notch), (w * 0.14, tail)]
    pen.outlined(lambda p, c: p.polygon(shape, c), BLUE, WHITE, 1.2)


def lettered_dot(colour, letter):
    def draw(pen):
        r = min(pen.w, pen.h) / 2
        pen.circle(pen.w / 2, pen.h / 2, r - 0.5, fill=colour, outline=WHITE, width=max(1, r / 8))
        pen.text(pen.w / 2, pen.h / 2, letter, r * 1.15, WHITE)
    return draw


drawing("icon_calc_start.png")(lettered_dot(GREEN, "起"))
drawing("icon_calc_dest.png")(lettered_dot(RED, "终"))
drawing("icon_dest_s.png")(lettered_dot(RED, "终"))


@drawing("icon_blue_dot.png")
def blue_dot(pen):
    pen.circle(pen.w / 2, pen.h / 2, pen.w * 0.22, fill=BLUE, outline=WHITE, width=pen.w * 0.06)


@drawing("icon_bus_s.png")
def bus(pen):
    s = pen.w / 25
    pen.rounded(4 * s, 2 * s, 21 * s, 21 * s, 3.5 * s, fill=GREEN)
    pen.rounded(6 * s, 5 * s, 19 * s, 12 * s, 1.2 * s, fill=WHITE)
    pen.rect(6 * s, 3 * s, 19 * s, 4 * s, (200, 240, 210))
    pen.circle(8 * s, 16 * s, 1.6 * s, fill=WHITE)
    pen.circle(17 * s, 16 * s, 1.6 * s, fill=WHITE)
    pen.rect(6 * s, 21 * s, 9 * s, 24 * s, INK)
    pen.rect(16 * s, 21 * s, 19 * s, 24 * s, INK)


@drawing("icon_subway_s.png")
def metro(pen):
    s = pen.w / 25
    pen.circle(12.5 * s, 12.5 * s, 11.5 * s, fill=RED)
    pen.line([(7 * s, 18 * s), (7 * s, 7 * s), (12.5 * s, 14 * s), (18 * s, 7 * s), (18 * s, 18 * s)], WHITE, 2.4 * s)


@drawing("icon_walk_s.png")
def walker(pen):
    s = pen.w / 25
    colour = ORANGE
    pen.circle(13.5 * s, 4 * s, 2.6 * s, fill=colour)
    pen.line([(12.5 * s, 8 * s), (11 * s, 15 * s)], colour, 3.2 * s)  # body
    pen.line([(11 * s, 15 * s), (14 * s, 19 * s), (14 * s, 23 * s)], colour, 2.4 * s)  # front leg
    pen.line([(11 * s, 15 * s), (8.5 * s, 19.5 * s), (6 * s, 23 * s)], colour, 2.4 * s)  # back leg
    pen.line([(12.5 * s, 9 * s), (16 * s, 12 * s), (18 * s, 14.5 * s)], colour, 2 * s)  # arms
    pen.line([(12.5 * s, 9 * s), (9 * s, 12.5 * s), (8 * s, 15 * s)], colour, 2 * s)


def camera_sign(ring, pictogram):
    """A round road sign: white face, coloured ring, the pictogram inside."""
    def draw(pen):
        s = pen.w / 40
        pen.shadow(2 * s, 2 * s, 38 * s, 38 * s, 18 * s, offset=1, blur=1.5)
        pen.circle(20 * s, 20 * s, 18 * s, fill=WHITE, outline=ring, width=4 * s)
        pictogram(pen, s)
    return draw


def camera_body(pen, s, colour=INK):
    pen.rounded(10 * s, 15 * s, 26 * s, 25 * s, 2 * s, fill=colour)
    pen.polygon([(26 * s, 17 * s), (31 * s, 14 * s), (31 * s, 26 * s), (26 * s, 23 * s)], colour)
    pen.circle(15 * s, 20 * s, 2.6 * s, fill=WHITE)


def plus_camera(pen, s):
    camera_body(pen, s)
    pen.circle(28 * s, 12 * s, 5 * s, fill=GREEN)
    pen.line([(25.5 * s, 12 * s), (30.5 * s, 12 * s)], WHITE, 1.5 * s)
    pen.line([(28 * s, 9.5 * s), (28 * s, 14.5 * s)], WHITE, 1.5 * s)


def traffic_light(pen, s):
    pen.rounded(15 * s, 8 * s, 25 * s, 32 * s, 3 * s, fill=INK)
    for y, colour in ((13, RED), (20, ORANGE), (27, GREEN)):
        pen.circle(20 * s, y * s, 2.6 * s, fill=colour)


def speed_limit(pen, s):
    pen.text(20 * s, 20 * s, "限速", 10 * s, INK)


def flow_speed(pen, s):
    pen.text(20 * s, 16 * s, "区间", 8.5 * s, INK)
    pen.text(20 * s, 26 * s, "测速", 8.5 * s, INK)


drawing("useraddeyee.png")(camera_sign(BLUE, plus_camera))
drawing("lighteyee.png")(camera_sign(RED, traffic_light))
drawing("speedlimiteyee.png")(camera_sign(RED, speed_limit))
drawing("flowspeedeyee.png")(camera_sign(ORANGE, flow_speed))
drawing("cameraeyee.png")(camera_sign(RED, camera_body))


@drawing("map_center_mark.png")
def centre_mark(pen):
    c = pen.w / 2
    for colour, width in ((WHITE, 3.5), (RED, 1.6)):
        pen.circle(c, c, c * 0.55, outline=colour, width=width)
        for a, b in (((c, 1), (c, c * 0.5)), ((c, pen.h - 1), (c, c * 1.5)),
                     ((1, c), (c * 0.5, c)), ((pen.w - 1, c), (c * 1.5, c))):
            pen.line([a, b], colour, width)
    pen.circle(c, c, 1.5, fill=RED)


@drawing("allroute_point.png")
def route_arrow(pen):
    s = pen.w / 16
    pen.line([(2 * s, 8 * s), (13 * s, 8 * s)], INFO_INK, 1.6 * s)
    pen.line([(9 * s, 4 * s), (13.5 * s, 8 * s), (9 * s, 12 * s)], INFO_INK, 1.6 * s)



@drawing("allroute_dist.png")
def length_icon(pen):
    s = pen.w / 16
    pen.rounded(1 * s, 5 * s, 15 * s, 11 * s, 1 * s, fill=(250, 210, 60), outline=INFO_INK, width=0.8 * s)
    for i, x in enumerate(range(3, 15, 2)):
        pen.line([(x * s, 5 * s), (x * s, (8 if i % 2 else 7) * s)], (60, 60, 60), 0.7 * s, rounded=False)


@drawing("allroute_time.png")
def clock(pen):
    s = pen.w / 16
    pen.circle(8 * s, 8 * s, 6.8 * s, fill=(70, 130, 210), outline=INFO_INK, width=1.3 * s)
    pen.line([(8 * s, 4 * s), (8 * s, 8 * s), (11 * s, 10 * s)], WHITE, 1.2 * s)


@drawing("sysMessage.png")
def unread(pen):
    """The unread-message bar's ground: an orange pill that stretches to the bar and carries
    the count in white."""
    w, h = pen.w, pen.h
    pen.panel(0, 0, w, h, h / 2 - 1, (255, 130, 80), (232, 80, 40), edge=(190, 60, 30))


@drawing("collection_new.png")
def feedback(pen):
    w, h = pen.w, pen.h
    pen.rounded(3, 3, w - 3, h - 8, 6, fill=WHITE, outline=DEEP_BLUE, width=1.5)
    pen.polygon([(w * 0.3, h - 9), (w * 0.3, h - 2), (w * 0.48, h - 9)], WHITE)
    pen.line([(w * 0.3, h - 8.5), (w * 0.3, h - 2), (w * 0.48, h - 8.5)], DEEP_BLUE, 1.5)
    for i in range(3):
        pen.circle(w * (0.32 + i * 0.18), (h - 5) / 2 + 0.5, 1.8, fill=DEEP_BLUE)


