"""Round and square control pictures: pause and continue, the map lock, the overview
thumbnails, the shortcut panel's handle, check boxes, close buttons, the translucent
button ground and the tiling texture."""

from .pen import darker, drawing
from .style import BLUE, DARK_BOTTOM, DARK_TOP, GREEN, GREY, INK, LIGHT, WHITE


def round_button(pen, pressed=False, disabled=False, on=False):
    top, bottom = (DARK_TOP, DARK_BOTTOM) if not pressed else (DARK_BOTTOM, DARK_BOTTOM)
    if on:
        top, bottom = BLUE, darker(BLUE)
    if disabled:
        # Washed lighter than the live faces by as much each, the blue one still blue: the
        # two greyed buttons differ as clearly as the live ones, over any map. Opaque, as
        # the screen shows them without dimming them again.
        if on:
            top, bottom = (98, 152, 246), (76, 124, 216)
        else:
            top, bottom = (102, 106, 114), (66, 70, 76)
    r = min(pen.w, pen.h) / 2
    pen.panel(pen.w / 2 - r, pen.h / 2 - r, pen.w / 2 + r, pen.h / 2 + r, r - 1.5, top, bottom, edge=(20, 22, 26))


@drawing("guide_pause.png")
def pause(pen):
    round_button(pen)
    s = pen.w / 44
    pen.rounded(15 * s, 13 * s, 20 * s, 30 * s, 1 * s, fill=WHITE)
    pen.rounded(24 * s, 13 * s, 29 * s, 30 * s, 1 * s, fill=WHITE)


@drawing("guide_continu.png")
def play(pen):
    round_button(pen)
    s = pen.w / 44
    pen.polygon([(17 * s, 12 * s), (31 * s, 21.5 * s), (17 * s, 31 * s)], WHITE)


def padlock(closed):
    def draw(pen):
        round_button(pen)
        s = pen.w / 44
        colour = WHITE if closed else (200, 235, 200)
        if closed:
            pen.arc(22 * s, 19 * s, 6 * s, 180, 360, colour, 2.4 * s)
            pen.line([(16 * s, 19 * s), (16 * s, 21 * s)], colour, 2.4 * s, rounded=False)
            pen.line([(28 * s, 19 * s), (28 * s, 21 * s)], colour, 2.4 * s, rounded=False)
        else:
            pen.arc(28 * s, 16 * s, 6 * s, 180, 360, colour, 2.4 * s)
            pen.line([(34 * s, 16 * s), (34 * s, 19 * s)], colour, 2.4 * s, rounded=False)
        pen.rounded(13 * s, 20 * s, 31 * s, 33 * s, 2 * s, fill=colour)
        pen.circle(22 * s, 25.5 * s, 1.8 * s, fill=INK)
        pen.line([(22 * s, 26 * s), (22 * s, 29.5 * s)], INK, 1.3 * s)
    return draw


# "lock_open" (the open padlock) shows while the map is free, the closed one while it is
# locked to the vehicle.
drawing("lock_open.png")(padlock(False))
drawing("lock_clocked.png")(padlock(True))


def thumbnail(disabled, on=False):
    """The route overview button: a small map with the route on it; blue while the
    overview is on (greyed blue while no route can be shown), so the button says which
    view the map is in."""
    def draw(pen):
        round_button(pen, disabled=disabled, on=on)
        s = pen.w / 44
        paper = (235, 240, 230) if not disabled else (210, 210, 210)
        pen.rounded(11 * s, 12 * s, 33 * s, 32 * s, 2 * s, fill=paper)
        road = (250, 250, 250) if not disabled else (235, 235, 235)
        pen.line([(11 * s, 22 * s), (33 * s, 19 * s)], road, 2 * s, rounded=False)
        route = GREEN if not disabled else GREY
        pen.line([(14 * s, 29 * s), (20 * s, 22 * s), (25 * s, 24 * s), (30 * s, 15 * s)], route, 2.2 * s)
        pen.circle(14 * s, 29 * s, 2 * s, fill=(46, 170, 90) if not disabled else GREY)
        pen.circle(30 * s, 15 * s, 2 * s, fill=(222, 60, 50) if not disabled else GREY)
    return draw


drawing("guide_thumbnail_normal.png")(thumbnail(False))
drawing("thumbnail_normal.png")(thumbnail(False, on=True))
drawing("guide_thumbnail_disable.png")(thumbnail(True))
drawing("thumbnail_disable.png")(thumbnail(True, on=True))


def handle(opens, pressed):
    """The shortcut panel's tab at the screen's left edge: a chevron pointing the way
    the panel moves."""
    def draw(pen):
        w, h = pen.w, pen.h
        top, bottom = ((70, 140, 230), (30, 90, 190)) if not pressed else ((30, 90, 190), (20, 60, 140))
        pen.shadow(-8, 1, w - 1, h - 1, 7, offset=1, blur=1.5)
        pen.gradient(-8, 1, w - 1.5, h - 2, top, bottom, 7)
        cx, cy, d = w / 2 - 1, h / 2, 4
        pts = [(cx - d / 2, cy - d * 1.6), (cx + d / 2, cy), (cx - d / 2, cy + d * 1.6)] if opens else \
              [(cx + d / 2, cy - d * 1.6), (cx - d / 2, cy), (cx + d / 2, cy + d * 1.6)]
        pen.line(pts, WHITE, 2.4)
    return draw


drawing("show_shortcut.png")(handle(True, False))
drawing("show_shortcut_push.png")(handle(True, True))
drawing("dismiss_shortcut.png")(handle(False, False))
drawing("dismiss_shortcut_push.png")(handle(False, True))


def check_box(ticked, colour=BLUE):
    def draw(pen):
        w, h = pen.w, pen.h
        side = min(w, h) - 2
        x0, y0 = (w - side) / 2, (h - side) / 2
        pen.rounded(x0, y0, x0 + side, y0 + side, side * 0.18, fill=colour if ticked else WHITE,
                    outline=darker(colour) if ticked else GREY, width=max(1, side / 12))
        if ticked:
            pen.line([(x0 + side * 0.22, y0 + side * 0.52), (x0 + side * 0.42, y0 + side * 0.72),
                      (x0 + side * 0.78, y0 + side * 0.3)], WHITE, max(1.2, side / 7))
    return draw


drawing("checkbox_select_on.png")(check_box(True))
drawing("checkbox_select_off.png")(check_box(False))
drawing("hookimg.png")(check_box(True, GREEN))
drawing("check.png")(check_box(False))


def close_button(pressed):
    def draw(pen):
        c = pen.w / 2
        pen.circle(c, c, c - 1, fill=(60, 60, 60) if not pressed else (25, 25, 25), outline=WHITE, width=1.5)
        d = c * 0.38
        pen.line([(c - d, c - d), (c + d, c + d)], WHITE, 2)
        pen.line([(c - d, c + d), (c + d, c - d)], WHITE, 2)
    return draw


drawing("spec_study_delete.png")(close_button(False))
drawing("spec_study_delet_push.png")(close_button(True))


def translucent(pressed):
    """The ground of the translucent map buttons, stretched by its middle."""
    def draw(pen):
        alpha = 150 if not pressed else 210
        pen.rounded(0, 0, pen.w, pen.h, pen.h / 2 - 1, fill=(20, 24, 30, alpha), outline=(255, 255, 255, 90), width=1)
    return draw


drawing("Translucency_Corner.png")(translucent(False))
drawing("Translucency_Corner_P.png")(translucent(True))


@drawing("texture.png")
def texture(pen):
    pen.fill(LIGHT)
    for i in range(0, int(pen.w) + 1, 10):
        pen.line([(i, 0), (i, pen.h)], (230, 233, 238), 0.6, rounded=False)
        pen.line([(0, i), (pen.w, i)], (230, 233, 238), 0.6, rounded=False)
