"""What the sample server hands out besides data: its seasonal start picture, its
advertisements and the icons of the recommended apps. Drawn by tools/samplecity into the
sample city, not into the bundle, so none of these is registered by name.

    png_bytes(start_page, 320, 460)        the start picture, points (two pixels each)
    png_bytes(advert(0), 320, 460)         the first advertisement
    png_bytes(app_icon(colour, "公"), 57, 57)
"""

import io
import math

from .pages import APP_NAME, mark
from .pen import Pen, darker
from .style import WHITE

MAKER = "峦汐位置服务"


# Full-screen pictures need no finer edges than this; it keeps them quick to draw.
SCREEN_OVERSAMPLE = 2


def png_bytes(draw, w, h, scale=2):
    pen = Pen(w, h, scale, tall=h > 500, oversample=SCREEN_OVERSAMPLE if w * h > 100 * 100 else 4)
    draw(pen)
    out = io.BytesIO()
    pen.finish().convert("RGB").save(out, "PNG", optimize=True)
    return out.getvalue()


def _lantern(pen, cx, top, r):
    """A red lantern hanging on its string."""
    pen.line([(cx, 0), (cx, top)], (250, 214, 120), 1.2)
    pen.rounded(cx - r * 0.35, top - 2, cx + r * 0.35, top + 4, 1.5, fill=(250, 200, 60))
    pen.circle(cx, top + r + 2, r, fill=(214, 32, 30), outline=(250, 200, 60), width=1.2)
    for k in (-0.5, 0, 0.5):
        pen.line([(cx + k * r, top + 4), (cx + k * r * 1.3, top + r + 2), (cx + k * r, top + 2 * r)],
                 (170, 20, 20), 0.8, rounded=False)
    pen.text(cx, top + r + 2, "福", r * 0.8, (250, 214, 120))
    pen.rounded(cx - r * 0.35, top + 2 * r, cx + r * 0.35, top + 2 * r + 5, 1.5, fill=(250, 200, 60))
    pen.line([(cx, top + 2 * r + 5), (cx, top + 2 * r + 18)], (250, 200, 60), 1.5)


def _road(pen, y, colour):
    """A road running into the distance from the foot of the picture."""
    w, h = pen.w, pen.h
    pen.polygon([(w * 0.5 - 6, y), (w * 0.5 + 6, y), (w * 0.86, h), (w * 0.14, h)], colour)
    for k in range(4):
        t0, t1 = k / 5 + 0.04, k / 5 + 0.12
        y0, y1 = y + (h - y) * t0 * t0, y + (h - y) * t1 * t1
        half0, half1 = 0.5 + 2.5 * t0, 0.5 + 2.5 * t1
        pen.polygon([(w / 2 - half0, y0), (w / 2 + half0, y0), (w / 2 + half1, y1), (w / 2 - half1, y1)],
                    (250, 230, 160))


def start_page(pen):
    """The festive start picture: lanterns, the app's mark and name, and the season's wish."""
    w, h = pen.w, pen.h
    pen.gradient(0, 0, w, h, (196, 30, 36), (120, 10, 20))
    for k in range(7):  # soft fireworks
        cx, cy, r = w * (0.1 + 0.14 * k), h * (0.2 + 0.07 * (k % 3)), 20 + 6 * (k % 2)
        for a in range(0, 360, 30):
            x, y = cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))
            pen.line([(cx + 0.4 * (x - cx), cy + 0.4 * (y - cy)), (x, y)], (214, 92, 72), 1.2)
    _lantern(pen, w * 0.17, 18, 20)
    _lantern(pen, w * 0.83, 30, 16)
    _road(pen, h * 0.72, (150, 26, 30))
    mark_y = h * 0.36
    mark(pen, w / 2, mark_y, 42)
    pen.text(w / 2, mark_y + 74, APP_NAME, 32, WHITE)
    pen.text(w / 2, mark_y + 116, "新春出行 一路畅通", 22, (255, 222, 140))
    pen.text(w / 2, mark_y + 146, "实时路况 · 拥堵提醒 · 语音导航", 12, (255, 230, 220))
    pen.text(w / 2, h - 22, MAKER + " 恭贺新春", 11, (255, 214, 200))


def _tag(pen):
    """The mark every advertisement carries in its corner."""
    pen.rounded(pen.w - 44, 10, pen.w - 10, 28, 4, fill=(60, 64, 72))
    pen.text(pen.w - 27, 19, "广告", 10, WHITE)


def _footer(pen, colour):
    pen.rounded(20, pen.h - 58, pen.w - 20, pen.h - 18, 20, fill=WHITE)
    mark(pen, 48, pen.h - 38, 13)
    pen.text(70, pen.h - 38, APP_NAME + " · 出行更轻松", 13, colour, anchor="lm")


def _car(pen, cx, cy, s, colour):
    pen.rounded(cx - 50 * s, cy - 12 * s, cx + 50 * s, cy + 18 * s, 10 * s, fill=colour)
    pen.polygon([(cx - 30 * s, cy - 12 * s), (cx - 18 * s, cy - 34 * s), (cx + 20 * s, cy - 34 * s),
                 (cx + 34 * s, cy - 12 * s)], colour)
    pen.polygon([(cx - 24 * s, cy - 14 * s), (cx - 15 * s, cy - 30 * s), (cx - 2 * s, cy - 30 * s),
                 (cx - 2 * s, cy - 14 * s)], (200, 230, 250))
    pen.polygon([(cx + 3 * s, cy - 14 * s), (cx + 3 * s, cy - 30 * s), (cx + 17 * s, cy - 30 * s),
                 (cx + 28 * s, cy - 14 * s)], (200, 230, 250))
    for x in (cx - 28 * s, cx + 28 * s):
        pen.circle(x, cy + 18 * s, 11 * s, fill=(40, 44, 52))
        pen.circle(x, cy + 18 * s, 5 * s, fill=(200, 204, 210))
    pen.circle(cx + 46 * s, cy - 2 * s, 4 * s, fill=(255, 236, 150))


def _spring_trip(pen):
    w, h = pen.w, pen.h
    pen.gradient(0, 0, w, h, (120, 200, 250), (236, 248, 255))
    pen.polygon([(0, h * 0.55), (w * 0.3, h * 0.36), (w * 0.55, h * 0.52), (w * 0.8, h * 0.3), (w, h * 0.46),
                 (w, h * 0.62), (0, h * 0.62)], (96, 170, 110))
    pen.rect(0, h * 0.62, w, h, (150, 206, 120))
    for k in range(9):  # blossoms
        x, y = 18 + k * 36, h * 0.64 + 18 * (k % 3)
        for a in range(0, 360, 72):
            pen.circle(x + 5 * math.cos(math.radians(a)), y + 5 * math.sin(math.radians(a)), 4, fill=(255, 190, 210))
        pen.circle(x, y, 2.5, fill=(255, 230, 120))
    _road(pen, h * 0.56, (110, 114, 122))
    _car(pen, w / 2, h * 0.8, 1.0, (230, 70, 60))
    pen.text(w / 2, h * 0.14, "春季自驾游", 36, (22, 70, 150))
    pen.text(w / 2, h * 0.22, "百条精选线路 一键导航出发", 15, (40, 44, 52))
    _footer(pen, (22, 70, 150))


def _pump(pen, cx, cy, s, colour):
    pen.rounded(cx - 30 * s, cy - 50 * s, cx + 30 * s, cy + 50 * s, 8 * s, fill=colour)
    pen.rounded(cx - 20 * s, cy - 40 * s, cx + 20 * s, cy - 10 * s, 4 * s, fill=WHITE)
    pen.text(cx, cy - 25 * s, "92#", 13 * s, colour)
    pen.rect(cx - 36 * s, cy + 50 * s, cx + 36 * s, cy + 58 * s, darker(colour))
    pen.line([(cx + 30 * s, cy - 30 * s), (cx + 46 * s, cy - 30 * s), (cx + 46 * s, cy + 24 * s)],
             (40, 44, 52), 4 * s)
    pen.rounded(cx + 40 * s, cy + 20 * s, cx + 52 * s, cy + 36 * s, 3 * s, fill=(40, 44, 52))


def _fuel(pen):
    w, h = pen.w, pen.h
    pen.gradient(0, 0, w, h, (255, 196, 40), (250, 130, 20))
    for k in range(6):
        pen.circle(w * (0.1 + 0.17 * k), h * (0.38 + 0.05 * (k % 2)), 26, fill=(255, 190, 80))
    _pump(pen, w * 0.36, h * 0.58, 1.3, (200, 40, 40))
    pen.circle(w * 0.72, h * 0.54, 48, fill=WHITE, outline=(200, 40, 40), width=4)
    pen.text(w * 0.72, h * 0.5, "每升减", 14, (200, 40, 40))
    pen.text(w * 0.72, h * 0.57, "0.5元", 24, (200, 40, 40))
    pen.text(w / 2, h * 0.13, "加油优惠", 38, WHITE)
    pen.text(w / 2, h * 0.21, "沿途加油站 导航到站即享折扣", 15, (120, 40, 0))
    _footer(pen, (200, 90, 0))


def _parking(pen):
    w, h = pen.w, pen.h
    pen.gradient(0, 0, w, h, (30, 60, 120), (16, 30, 64))
    for k in range(4):  # parking bays
        x = 30 + k * 68
        pen.rect(x, h * 0.66, x + 4, h * 0.84, WHITE)
    pen.rect(30, h * 0.84, 30 + 3 * 68 + 4, h * 0.84 + 4, WHITE)
    _car(pen, 30 + 68 * 1.5 + 2, h * 0.75, 0.55, (240, 240, 244))
    pen.rounded(w / 2 - 46, h * 0.32, w / 2 + 46, h * 0.32 + 92, 16, fill=(38, 120, 222), outline=WHITE, width=4)
    pen.text(w / 2, h * 0.32 + 46, "P", 64, WHITE)
    pen.text(w / 2, h * 0.13, "停车场导航", 36, WHITE)
    pen.text(w / 2, h * 0.21, "空车位实时显示 到达前先找好车位", 14, (190, 214, 250))
    _footer(pen, (22, 70, 150))


ADVERTS = [_spring_trip, _fuel, _parking]


def advert(index):
    def draw(pen):
        ADVERTS[index % len(ADVERTS)](pen)
        _tag(pen)
    return draw


def app_icon(colour, glyph):
    """An app's icon: a rounded square of its colour with its character in white."""
    def draw(pen):
        w = pen.w
        pen.gradient(0, 0, w, w, colour, darker(colour, 0.7), radius=w * 0.22)
        pen.circle(w * 0.5, w * 0.5, w * 0.34, fill=darker(colour, 0.86))
        pen.text(w / 2, w / 2, glyph, w * 0.46, WHITE)
    return draw
