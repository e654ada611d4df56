"""The about screen's application tile: a rounded square in the title bar's blue with
the white arrow of the vehicle cursor heading up; and the boutique's tile of an app
without its own icon."""

from .pen import drawing
from .style import WHITE


@drawing("about_logo.png")
def logo(pen):
    w = pen.w
    m = 3
    pen.gradient(m, m, w - m, w - m, (74, 144, 226), (36, 71, 111), radius=w * 0.2)
    c = w / 2
    pen.polygon([(c, w * 0.2), (w * 0.74, w * 0.78), (c, w * 0.62), (w * 0.26, w * 0.78)], WHITE)


@drawing("boutique_app_default.png")
def app_without_icon(pen):
    """A rounded tile in a quiet blue-grey with four white squares: an app, any app."""
    w = pen.w
    m = w * 0.04
    pen.gradient(m, m, w - m, w - m, (170, 184, 204), (120, 136, 160), radius=w * 0.2)
    cell, gap = w * 0.2, w * 0.08
    x0 = (w - 2 * cell - gap) / 2
    for row in range(2):
        for col in range(2):
            x, y = x0 + col * (cell + gap), x0 + row * (cell + gap)
            pen.rounded(x, y, x + cell, y + cell, cell * 0.25, fill=WHITE)
