"""Drawings a list line may name after "=": a panel, or a button face with its label."""

from .pen import kind
from .style import BLUE, DEEP_BLUE, INK, PANEL_BOTTOM, PANEL_TOP


@kind("panel")
def panel(pen, *_):
    pen.panel(0, 0, pen.w, pen.h, min(8, pen.h / 4), PANEL_TOP, PANEL_BOTTOM, edge=(120, 128, 140))


def label_button(pen, label, state="normal"):
    """A button face with a Chinese label: normal (light face, dark text), pressed
    (darker face) or selected (pale blue face, blue text, blue bar below)."""
    radius = min(6, pen.h / 4)
    if state == "selected":
        pen.panel(0, 0, pen.w, pen.h, radius, (232, 242, 255), (204, 224, 250), edge=BLUE)
        colour = DEEP_BLUE
        pen.rounded(pen.w * 0.2, pen.h - 6, pen.w * 0.8, pen.h - 4, 1, fill=BLUE)
    elif state == "pressed":
        pen.panel(0, 0, pen.w, pen.h, radius, (214, 219, 226), (190, 196, 205))
        colour = INK
    else:
        pen.panel(0, 0, pen.w, pen.h, radius, PANEL_TOP, PANEL_BOTTOM)
        colour = INK
    pen.text(pen.w / 2, pen.h / 2 - 1, label, min(15, pen.h * 0.42), colour, max_width=pen.w - 8)


@kind("label")
def label(pen, text, state="normal", *_):
    label_button(pen, text, state)
