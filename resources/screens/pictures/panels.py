"""Grounds and panels the screens lay their controls on, and the route overview's
route-condition buttons."""

from .kinds import label_button
from .pen import drawing
from .style import PANEL_BOTTOM, PANEL_TOP

SHORTCUT_TITLE_BAND = 21  # the panel's table header, where its white title stands


@drawing("kuaijie_bg.png")
def shortcut_ground(pen):
    w, h, radius, edge = pen.w, pen.h, 9, (150, 158, 170)
    top, bottom = (255, 255, 255, 240), (232, 236, 242, 240)
    pen.panel(0, 0, w, h, radius, top, bottom, edge=edge)
    # The face as panel() draws it, inset from the shadow.
    x0, y0, x1, y1 = 1.5, 0.75, w - 1.5, h - 2.25

    def face(y):
        t = (y - y0) / (y1 - y0)
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))

    band = SHORTCUT_TITLE_BAND
    # A dark band with the panel's rounded top; the face is laid again under its square foot.
    pen.gradient(x0, y0, x1, band + radius, (52, 96, 150, 245), (30, 62, 104, 245), radius)
    pen.gradient(x0, band, x1, band + radius, face(band), face(band + radius))
    pen.rounded(x0, y0, x1, y1, radius, outline=edge, width=0.5)


@drawing("routeTypeBg.png")
def route_type_ground(pen):
    pen.panel(0, 0, pen.w, pen.h, 8, PANEL_TOP, PANEL_BOTTOM, edge=(150, 158, 170))


@drawing("allroute_info_bg.png")
def info_bar(pen):
    """Dark, under the route's white names, length and time."""
    pen.gradient(0, 0, pen.w, pen.h, (62, 70, 84, 235), (32, 36, 44, 235))
    pen.rect(0, pen.h - 1, pen.w, pen.h, (20, 22, 26))


# The route conditions by type: the file without "none" shows the condition chosen.
CONDITIONS = {"tujian": "推荐", "dist": "距离优先", "speed": "少走高速"}
for key, text in CONDITIONS.items():
    drawing(f"allroute_condition_{key}.png")(lambda pen, t=text: label_button(pen, t, "selected"))
    drawing(f"allroute_condition_{key}none.png")(lambda pen, t=text: label_button(pen, t, "normal"))
