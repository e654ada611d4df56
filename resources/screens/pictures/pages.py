"""Full-screen pages: the start picture shown while the app loads, and the tutorial
pages, each a drawn page that says in Chinese what it teaches."""

import math

from .manoeuvres import arrow
from .pen import drawing
from .style import BLUE, DEEP_BLUE, GREEN, INK, RED, WHITE, YELLOW

APP_NAME = "峦汐导航"
GREY_TEXT = (120, 126, 136)


def mark(pen, cx, cy, r):
    """The app's mark: a heading arrow on a blue disc."""
    pen.shadow(cx - r, cy - r, cx + r, cy + r, r, offset=2, blur=4)
    pen.circle(cx, cy, r, fill=BLUE, outline=WHITE, width=r * 0.08)
    shape = [(cx, cy - r * 0.6), (cx + r * 0.45, cy + r * 0.5), (cx, cy + r * 0.25), (cx - r * 0.45, cy + r * 0.5)]
    pen.polygon(shape, WHITE)


@drawing("Default.png")
def start_picture(pen):
    w, h = pen.w, pen.h
    pen.gradient(0, 0, w, h, (66, 150, 240), (20, 70, 160))
    mark_y, r = h * 0.38, 46
    # The texts and the mark stand on a clear ground: the streets keep off them.
    clear = [(mark_y - r - 12, mark_y + 118 + 14), (h - 28 - 14, h)]
    rise, street = 30, 10
    for i in range(6):  # faint streets
        y = h * (0.12 + i * 0.16)
        top, bottom = y - rise - street / 2, y + rise + street / 2
        if any(bottom > t and top < b for t, b in clear):
            continue
        pen.line([(-10, y + rise), (w + 10, y - rise)], (255, 255, 255, 30), street)
    mark(pen, w / 2, mark_y, r)
    pen.text(w / 2, mark_y + 82, APP_NAME, 34, WHITE)
    pen.text(w / 2, mark_y + 118, "语音导航 · 实时路况 · 公交换乘", 13, (220, 235, 255))
    pen.text(w / 2, h - 28, "正在载入地图…", 12, (200, 220, 250))


def map_card(pen, x0, y0, x1, y1):
    """A piece of map: ground, streets, blocks."""
    pen.shadow(x0, y0, x1, y1, 10, offset=2, blur=3)
    pen.rounded(x0, y0, x1, y1, 10, fill=(238, 242, 230))
    w, h = x1 - x0, y1 - y0
    for fx in (0.3, 0.7):
        pen.line([(x0 + w * fx, y0 + 4), (x0 + w * fx, y1 - 4)], WHITE, 6, rounded=False)
    for fy in (0.35, 0.75):
        pen.line([(x0 + 4, y0 + h * fy), (x1 - 4, y0 + h * fy)], WHITE, 6, rounded=False)
    pen.rounded(x0 + w * 0.38, y0 + h * 0.45, x0 + w * 0.62, y0 + h * 0.66, 3, fill=(214, 222, 206))
    pen.rounded(x0 + 10, y0 + 10, x0 + w * 0.24, y0 + h * 0.28, 3, fill=(200, 226, 190))
    return w, h


def pin(pen, x, y, colour=RED):
    pen.circle(x, y - 14, 9, fill=colour, outline=WHITE, width=2)
    pen.polygon([(x - 6, y - 9), (x + 6, y - 9), (x, y)], colour)
    pen.circle(x, y - 14, 3, fill=WHITE)


def search_page(pen, x0, y0, x1, y1):
    w, h = map_card(pen, x0, y0, x1, y1)
    pen.rounded(x0 + 12, y0 + 12, x1 - 12, y0 + 42, 15, fill=WHITE, outline=(180, 188, 200), width=1)
    pen.circle(x0 + 30, y0 + 26, 6, outline=GREY_TEXT, width=2)
    pen.line([(x0 + 34, y0 + 31), (x0 + 38, y0 + 35)], GREY_TEXT, 2)
    pen.text(x0 + 46, y0 + 27, "北辰博物馆", 14, INK, anchor="lm")
    pin(pen, x0 + w * 0.5, y0 + h * 0.62)


def route_page(pen, x0, y0, x1, y1):
    w, h = map_card(pen, x0, y0, x1, y1)
    route = [(x0 + w * 0.3, y1 - 12), (x0 + w * 0.3, y0 + h * 0.35), (x0 + w * 0.7, y0 + h * 0.35),
             (x0 + w * 0.7, y0 + 20)]
    pen.line(route, WHITE, 9)
    pen.line(route, GREEN, 6)
    pen.circle(*route[0], 6, fill=GREEN, outline=WHITE, width=2)
    pin(pen, *route[-1])
    pen.rounded(x0 + 10, y0 + 10, x0 + 70, y0 + 70, 8, fill=(40, 44, 52, 230))
    arrow(pen, [(x0 + 34, y0 + 64), (x0 + 34, y0 + 36), (x0 + 60, y0 + 36)])
    pen.rounded(x1 - 120, y1 - 40, x1 - 10, y1 - 10, 15, fill=BLUE)
    pen.text(x1 - 65, y1 - 25, "开始导航", 14, WHITE)


def account_page(pen, x0, y0, x1, y1):
    pen.shadow(x0, y0, x1, y1, 10, offset=2, blur=3)
    pen.rounded(x0, y0, x1, y1, 10, fill=WHITE)
    rows = ["家", "公司", "常去的餐厅"]
    row_h = (y1 - y0 - 20) / len(rows)
    for i, name in enumerate(rows):
        y = y0 + 10 + i * row_h
        cy = y + row_h / 2
        pen.polygon(star(x0 + 28, cy, 11), YELLOW, outline=(210, 160, 0), width=1)
        pen.text(x0 + 50, cy, name, 16, INK, anchor="lm")
        if i:
            pen.line([(x0 + 14, y), (x1 - 14, y)], (225, 228, 232), 1, rounded=False)
    pen.circle(x1 - 26, y0 + 26, 14, fill=GREEN)
    pen.text(x1 - 26, y0 + 26, "同步", 9, WHITE)



def star(cx, cy, r):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy - rr * math.sin(a)))
    return pts


def tutorial(title, lines, picture):
    """A page: the lesson's title and text, and a drawing of the screen it teaches;
    landscape pages put the drawing beside the text."""
    def draw(pen):
        w, h = pen.w, pen.h
        pen.gradient(0, 0, w, h, (236, 244, 255), (200, 222, 250))
        if w > h:
            picture(pen, 20, 24, w * 0.52, h - 40)
            tx, ty, width = w * 0.76, h * 0.3, w * 0.44
        else:
            tx, ty, width = w / 2, 56, w - 40
            picture(pen, 30, 150, w - 30, h - 50)
        pen.text(tx, ty, title, 24, DEEP_BLUE, max_width=width)
        for i, line in enumerate(lines):
            pen.text(tx, ty + 36 + i * 22, line, 14, INK, max_width=width)
    return draw


LESSONS = {
    "study_load_1": ("搜索地点", ["在上方输入地名或地址", "一步找到想去的地方"], search_page),
    "study_load_2": ("规划路线 语音导航", ["选好路线,点击“开始导航”", "每个路口都有语音提醒"], route_page),
    "study_user_1": ("我的收藏", ["把常去的地方加入收藏", "登录后在手机间同步"], account_page),
}
for base, (title, lines, picture) in LESSONS.items():
    page = tutorial(title, lines, picture)
    drawing(f"{base}.png", f"{base}_land.png")(page)
