"""The feature-introduction pages: what the app does, a page a feature, each with a
drawing of the screen that does it; the portrait pages keep a band free above the page
dots for the closing button of the last page (its top 126.5 points above the page's
foot), and the drawing takes the height down to that band on either screen."""

from .pages import account_page, route_page, search_page
from .pen import drawing
from .style import DEEP_BLUE, INK


def introduction(title, lines, picture):
    def draw(pen):
        w, h = pen.w, pen.h
        pen.gradient(0, 0, w, h, (244, 249, 255), (208, 228, 252))
        if w > h:
            picture(pen, 24, 24, w * 0.5, h - 24)
            tx, ty, width = w * 0.75, h * 0.32, w * 0.44
        else:
            tx, ty, width = w / 2, 40, w - 40
            picture(pen, 40, 110, w - 40, h - 147)
        pen.text(tx, ty, title, 22, DEEP_BLUE, max_width=width)
        for i, line in enumerate(lines):
            pen.text(tx, ty + 30 + i * 20, line, 13, INK, max_width=width)
    return draw


PAGES = {
    "spec_introduction_1": ("找地方 一搜即到", ["地名、地址、周边都能搜"], search_page),
    "spec_introduction_2": ("全程语音导航", ["路口提前播报 电子眼提醒"], route_page),
    "spec_introduction_3": ("收藏随身带", ["登录账号 收藏在手机间同步"], account_page),
}
for base, (title, lines, picture) in PAGES.items():
    drawing(f"{base}.png", f"{base}_land.png")(introduction(title, lines, picture))
