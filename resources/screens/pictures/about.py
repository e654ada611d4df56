"""The about screen's application tile: a rounded square in the title bar's blue with
the white arrow of the vehicle cursor heading up."""

from .pen import drawing
from .style import WHITE


@drawing("about_logo.png")
def logo(pen):
    w = pen.w
    m = 3
    pen.gradient(m, m, w - m, w - m, (74, 144, 226), (36, 71, 111), radius=w * 0.2)
    c = w / 2
    pen.polygon([(c, w * 0.2), (w * 0.74, w * 0.78), (c, w * 0.62), (w * 0.26, w * 0.78)], WHITE)
