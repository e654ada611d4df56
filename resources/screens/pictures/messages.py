"""The feedback chat and the pushed messages: return button, send button ground, speech
bubbles and check marks."""

from .pen import darker, drawing
from .style import BLUE, DEEP_BLUE, GREEN, GREY, WHITE

BUBBLE_GREEN = (158, 226, 110)
BUBBLE_GREY = (236, 238, 241)


def back_button(pressed):
    def draw(pen):
        s = pen.h / 30
        top, bottom = (DEEP_BLUE, darker(DEEP_BLUE)) if pressed else (BLUE, DEEP_BLUE)
        tip = 10 * s
        pen.polygon([(1, pen.h / 2), (tip, 2 * s), (pen.w - 2 * s, 2 * s), (pen.w - 2 * s, pen.h - 2 * s),
                     (tip, pen.h - 2 * s)], bottom, outline=darker(bottom), width=1.2 * s)
        pen.polygon([(3 * s, pen.h / 2 - 1 * s), (tip + 1 * s, 3.5 * s), (pen.w - 3.5 * s, 3.5 * s),
                     (pen.w - 3.5 * s, pen.h / 2 - 1 * s)], top)
        cx = pen.w / 2 + 4 * s
        pen.line([(cx + 4 * s, 8 * s), (cx - 4 * s, 15 * s), (cx + 4 * s, 22 * s)], WHITE, 2.6 * s)
    return draw


drawing("navibar_return.png")(back_button(False))
drawing("navibar_return_push.png")(back_button(True))


@drawing("sys_opin_send_normal.png")
def send_ground(pen):
    s = pen.h / 30
    pen.panel(1 * s, 1 * s, pen.w - 1 * s, pen.h - 1 * s, 5 * s, GREEN, darker(GREEN, 0.8), edge=darker(GREEN, 0.6),
              shadow=False)


def bubble(colour, tail_right):
    def draw(pen):
        s = pen.h / 40
        x0, x1 = (2 * s, pen.w - 8 * s) if tail_right else (8 * s, pen.w - 2 * s)
        edge = darker(colour, 0.8)
        pen.rounded(x0, 1 * s, x1, pen.h - 2 * s, 9 * s, fill=colour, outline=edge, width=1 * s)
        # The tail stays inside the caps, so stretching never repeats it.
        if tail_right:
            pen.polygon([(x1 - 1 * s, 6 * s), (pen.w - 1 * s, 9 * s), (x1 - 1 * s, 13 * s)], colour, outline=edge,
                        width=1 * s)
            pen.line([(x1 - 1 * s, 6.8 * s), (x1 - 1 * s, 12.2 * s)], colour, 1.6 * s, rounded=False)
        else:
            pen.polygon([(x0 + 1 * s, 6 * s), (1 * s, 9 * s), (x0 + 1 * s, 13 * s)], colour, outline=edge, width=1 * s)
            pen.line([(x0 + 1 * s, 6.8 * s), (x0 + 1 * s, 12.2 * s)], colour, 1.6 * s, rounded=False)
    return draw


drawing("sys_op_send_green_bg.png")(bubble(BUBBLE_GREEN, True))
drawing("sys_op_send_grey_bg.png")(bubble(BUBBLE_GREY, False))


@drawing("feedbackselect.png")
def check_on(pen):
    s = pen.w / 20
    pen.circle(10 * s, 10 * s, 8.5 * s, fill=BLUE, outline=darker(BLUE), width=1 * s)
    pen.line([(5.5 * s, 10.5 * s), (8.8 * s, 13.6 * s), (14.5 * s, 6.8 * s)], WHITE, 2 * s)


@drawing("feedbacknone.png")
def check_off(pen):
    s = pen.w / 20
    pen.circle(10 * s, 10 * s, 8.5 * s, fill=WHITE, outline=GREY, width=1.4 * s)
