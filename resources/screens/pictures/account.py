"""The account screens: check boxes, the login and sign-up buttons' faces, the drop-down
arrows, the user centre's row icons, the picture code's refresh face and the intro page."""

from .controls import check_box
from .pages import account_page
from .pen import darker, drawing
from .style import BLUE, DEEP_BLUE, GREEN, GREY, INK, LIGHT, RED, WHITE

drawing("pitch-on.png")(check_box(True))
drawing("check-box.png")(check_box(False))


def face(colour, pressed):
    """A button's coloured face; its title is the button's own text."""
    def draw(pen):
        top = colour if not pressed else darker(colour, 0.8)
        bottom = darker(colour, 0.82) if not pressed else darker(colour, 0.68)
        pen.panel(1, 1, pen.w - 1, pen.h - 1, min(6, pen.h / 4), top, bottom, edge=darker(colour, 0.6))
    return draw


for base, colour in (("green", GREEN), ("bule", BLUE)):
    for number in ("1", "2", "3"):
        drawing(f"{base}_{number}.png")(face(colour, False))
        drawing(f"{base}_{number}_push.png")(face(colour, True))
# The logout button: red, as it deletes the account's data on the device.
drawing("red_3.png")(face(RED, False))
drawing("red_3_push.png")(face(RED, True))


def chevron(down):
    def draw(pen):
        s = pen.w / 44
        y0, y1 = (18, 27) if down else (27, 18)
        pen.line([(15 * s, y0 * s), (22 * s, y1 * s), (29 * s, y0 * s)], GREY, 2.6 * s)
    return draw


drawing("arrow_down.png")(chevron(True))
drawing("arrow_up.png")(chevron(False))


def person(colour):
    def draw(pen):
        s = pen.w / 36
        pen.circle(18 * s, 18 * s, 16.5 * s, fill=colour)
        pen.circle(18 * s, 13.5 * s, 5.5 * s, fill=WHITE)
        pen.rounded(8.5 * s, 21 * s, 27.5 * s, 33 * s, 8 * s, fill=WHITE)
        pen.circle(18 * s, 18 * s, 16.5 * s, outline=darker(colour, 0.8), width=1 * s)
    return draw


drawing("userablemanger.png")(person(BLUE))
drawing("userdisablemanger.png")(person(GREY))


@drawing("icloudstore2.png")
def cloud(pen):
    s = pen.w / 36
    pen.circle(18 * s, 18 * s, 16.5 * s, fill=(90, 170, 235))
    for cx, cy, r in ((13, 20, 5.5), (19, 16, 7), (25, 20, 5)):
        pen.circle(cx * s, cy * s, r * s, fill=WHITE)
    pen.rect(13 * s, 20 * s, 25 * s, 25.5 * s, WHITE)
    pen.line([(18 * s, 28 * s), (18 * s, 20 * s)], (90, 170, 235), 1.8 * s)
    pen.line([(15 * s, 23 * s), (18 * s, 20 * s), (21 * s, 23 * s)], (90, 170, 235), 1.8 * s)


@drawing("userfreshenidentify.png")
def refresh_code(pen):
    """Shown where the picture code could not be read: tap for another."""
    w, h = pen.w, pen.h
    pen.panel(0.5, 0.5, w - 0.5, h - 0.5, 4, WHITE, LIGHT, edge=GREY)
    r = h * 0.26
    cx, cy = h * 0.52, h / 2
    pen.arc(cx, cy, r, 40, 330, BLUE, max(1.2, h / 16))
    pen.polygon([(cx + r * 0.95, cy - r * 0.95), (cx + r * 1.25, cy - r * 0.1), (cx + r * 0.35, cy - r * 0.35)], BLUE)
    pen.text(h + (w - h) / 2 - 2, cy, "换一张", h * 0.34, INK)


STUDY_TITLE = "云端账号"
STUDY_LINES = ["登录后收藏、目的地和电子眼", "自动同步到云端,换手机也不丢"]


@drawing("user_study.png", "user_study_lan.png")
def study_page(pen):
    """The account intro: what the cloud account keeps, with the register and exit buttons
    of the page (122 x 32 at y 358 in portrait, kept at the foot of the tall screen, at x 290
    in landscape) on clear ground."""
    w, h = pen.w, pen.h
    pen.gradient(0, 0, w, h, (236, 244, 255), (200, 222, 250))
    if w > h:
        account_page(pen, 20, 24, w * 0.52, h - 40)
        tx, ty, width = 351, 34, w - 270
    else:
        # The card grows into the tall screen's extra height, above its buttons.
        account_page(pen, 30, 140, w - 30, 336 + (h - 460))
        tx, ty, width = w / 2, 50, w - 40
    pen.text(tx, ty, STUDY_TITLE, 24, DEEP_BLUE, max_width=width)
    for i, line in enumerate(STUDY_LINES):
        pen.text(tx, ty + 32 + i * 21, line, 14, INK, max_width=width)
