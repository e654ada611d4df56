"""The favourites lists: row grounds, the detail arrow, the edit-state delete buttons and
the rename pencil."""

from .pen import drawing
from .style import BLUE, DEEP_BLUE, GREY, INK, RED, WHITE


@drawing("sectionListNomal1Level.png")
def group_row(pen):
    pen.gradient(0, 0, pen.w, pen.h, (74, 128, 196), (46, 96, 164))
    pen.rect(0, pen.h - 1, pen.w, pen.h, DEEP_BLUE)


@drawing("sectionListNomal2Level.png")
def record_row(pen):
    pen.rect(0, 0, pen.w, pen.h, WHITE)
    pen.rect(12, pen.h - 1, pen.w, pen.h, (218, 222, 228))


@drawing("sectionListPush.png")
def pressed_row(pen):
    pen.rect(0, 0, pen.w, pen.h, (38, 120, 222, 70))


@drawing("section_arrow.png")
def arrow(pen):
    s = pen.w / 35
    pen.circle(17.5 * s, 17.5 * s, 11 * s, fill=(236, 240, 246), outline=GREY, width=1 * s)
    pen.line([(15 * s, 11 * s), (21.5 * s, 17.5 * s), (15 * s, 24 * s)], BLUE, 2.6 * s)


def round_delete(pen, face):
    s = pen.w / 35
    pen.circle(17.5 * s, 17.5 * s, 11 * s, fill=face, outline=WHITE, width=1.6 * s)
    # A bar the row turns upright when its confirmation opens.
    pen.line([(11.5 * s, 17.5 * s), (23.5 * s, 17.5 * s)], WHITE, 3 * s, rounded=False)


@drawing("section_delete.png")
def delete(pen):
    round_delete(pen, RED)


@drawing("section_delete_push.png")
def delete_ground(pen):
    s = pen.w / 35
    pen.circle(17.5 * s, 17.5 * s, 13 * s, fill=(222, 60, 50, 60))


@drawing("section_edit_delete.png")
def confirm_delete(pen):
    pen.panel(0, 0, pen.w, pen.h, 5, (236, 90, 80), (196, 40, 32), edge=(150, 24, 20))
    pen.text(pen.w / 2, pen.h / 2 - 1, "删除", min(14, pen.h * 0.48), WHITE, max_width=pen.w - 6)


@drawing("button_edit.png")
def pencil(pen):
    s = pen.w / 30
    pen.circle(15 * s, 15 * s, 13 * s, fill=(255, 255, 255, 235), outline=(180, 190, 205), width=1 * s)
    pen.polygon([(19.5 * s, 7 * s), (23 * s, 10.5 * s), (12 * s, 21.5 * s), (8.5 * s, 18 * s)], ORANGE_BODY)
    pen.polygon([(8.5 * s, 18 * s), (12 * s, 21.5 * s), (7 * s, 23 * s)], INK)
    pen.line([(19.5 * s, 7 * s), (23 * s, 10.5 * s)], RED, 1.6 * s)


ORANGE_BODY = (245, 170, 40)
