"""The drawing surface the families draw on, in points, anti-aliased by drawing large and
shrinking; and the registry of drawings by picture name and by kind."""

import math
from contextlib import contextmanager

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
OVERSAMPLE = 4

DRAWINGS = {}  # picture name -> function(pen)
KINDS = {}  # kind named on a list line -> function(pen, *args)


def drawing(*names):
    def register(function):
        for name in names:
            if name in DRAWINGS:
                raise ValueError(f"{name} has two drawings")
            DRAWINGS[name] = function
        return function
    return register


def kind(name):
    def register(function):
        KINDS[name] = function
        return function
    return register


def rgba(colour, alpha=255):
    if len(colour) == 4:
        return tuple(colour)
    return tuple(colour) + (alpha,)


def darker(colour, factor=0.75):
    c = rgba(colour)
    return tuple(int(v * factor) for v in c[:3]) + (c[3],)


class Pen:
    """A picture of w x h points at scale pixels a point. tall is set for the tall-screen
    variant, whose drawings may lay out differently. Large pictures may draw less large
    (oversample), at a cost to their finest lines only."""

    def __init__(self, w, h, scale, tall=False, oversample=OVERSAMPLE):
        self.w, self.h, self.scale, self.tall = w, h, scale, tall
        self.k = scale * oversample
        self.image = Image.new("RGBA", (round(w * self.k), round(h * self.k)), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image, "RGBA")

    # --- geometry -------------------------------------------------------------------
    def px(self, v):
        return v * self.k

    def pts(self, points):
        return [(x * self.k, y * self.k) for x, y in points]

    def box(self, x0, y0, x1, y1):
        return [x0 * self.k, y0 * self.k, x1 * self.k - 1, y1 * self.k - 1]

    @contextmanager
    def surface(self, *colours):
        """Where a shape in these colours is drawn: straight onto the picture when they are
        opaque; else onto a clear layer laid over the picture afterwards, since drawing on
        a picture with alpha replaces its pixels instead of showing them through."""
        if all(c is None or rgba(c)[3] == 255 for c in colours):
            yield self.draw
            return
        layer = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
        yield ImageDraw.Draw(layer, "RGBA")
        self.image.alpha_composite(layer)

    # --- shapes -----------------------------------------------------------------------
    def fill(self, colour):
        self.draw.rectangle([0, 0, self.image.width, self.image.height], fill=rgba(colour))

    def rect(self, x0, y0, x1, y1, fill):
        with self.surface(fill) as draw:
            draw.rectangle(self.box(x0, y0, x1, y1), fill=rgba(fill))

    def rounded(self, x0, y0, x1, y1, radius, fill=None, outline=None, width=1):
        with self.surface(fill, outline) as draw:
            draw.rounded_rectangle(self.box(x0, y0, x1, y1), radius=self.px(radius),
                                   fill=rgba(fill) if fill else None,
                                   outline=rgba(outline) if outline else None,
                                   width=max(1, round(self.px(width))) if outline else 0)

    def gradient(self, x0, y0, x1, y1, top, bottom, radius=0):
        """A vertical gradient from top to bottom colour, rounded when radius > 0."""
        box = self.box(x0, y0, x1, y1)
        bw, bh = int(box[2] - box[0] + 1), int(box[3] - box[1] + 1)
        if bw <= 0 or bh <= 0:
            return
        top, bottom = rgba(top), rgba(bottom)
        band = Image.new("RGBA", (1, bh))
        for y in range(bh):
            t = y / max(1, bh - 1)
            band.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
        band = band.resize((bw, bh))
        mask = Image.new("L", (bw, bh), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, bw - 1, bh - 1], radius=self.px(radius), fill=255)
        self.image.paste(band, (int(box[0]), int(box[1])), mask)

    def shadow(self, x0, y0, x1, y1, radius, offset=1.5, blur=2.0, alpha=90):
        """A soft shadow under a rounded panel; drawn first."""
        # Blurred small and scaled up: a soft shadow needs no detail.
        small = (max(1, self.image.width // OVERSAMPLE), max(1, self.image.height // OVERSAMPLE))
        layer = Image.new("RGBA", small, (0, 0, 0, 0))
        box = [v / OVERSAMPLE for v in self.box(x0, y0 + offset, x1, y1 + offset)]
        ImageDraw.Draw(layer).rounded_rectangle(box, radius=self.px(radius) / OVERSAMPLE, fill=(0, 0, 0, alpha))
        layer = layer.filter(ImageFilter.GaussianBlur(self.px(blur) / OVERSAMPLE))
        self.image.alpha_composite(layer.resize(self.image.size, Image.BILINEAR))

    def panel(self, x0, y0, x1, y1, radius, top, bottom, edge=None, shadow=True):
        """A raised panel: shadow, gradient face, thin edge."""
        inset = 1.5 if shadow else 0
        if shadow:
            self.shadow(x0 + inset, y0 + inset, x1 - inset, y1 - inset, radius)
        self.gradient(x0 + inset, y0 + inset * 0.5, x1 - inset, y1 - inset * 1.5, top, bottom, radius)
        self.rounded(x0 + inset, y0 + inset * 0.5, x1 - inset, y1 - inset * 1.5, radius,
                     outline=edge or darker(bottom, 0.7), width=0.5)

    def polygon(self, points, fill, outline=None, width=1):
        with self.surface(fill) as draw:
            draw.polygon(self.pts(points), fill=rgba(fill))
        if outline:
            self.line(points + points[:1], outline, width)

    def line(self, points, colour, width, rounded=True):
        with self.surface(colour) as draw:
            draw.line(self.pts(points), fill=rgba(colour), width=max(1, round(self.px(width))),
                      joint="curve" if rounded else None)
            if rounded:
                r = self.px(width) / 2
                for x, y in (self.pts(points)[0], self.pts(points)[-1]):
                    draw.ellipse([x - r, y - r, x + r, y + r], fill=rgba(colour))

    def circle(self, cx, cy, r, fill=None, outline=None, width=1):
        with self.surface(fill, outline) as draw:
            draw.ellipse(self.box(cx - r, cy - r, cx + r, cy + r), fill=rgba(fill) if fill else None,
                         outline=rgba(outline) if outline else None,
                         width=max(1, round(self.px(width))) if outline else 0)

    def arc(self, cx, cy, r, start, end, colour, width):
        with self.surface(colour) as draw:
            draw.arc(self.box(cx - r, cy - r, cx + r, cy + r), start, end, fill=rgba(colour),
                     width=max(1, round(self.px(width))))

    def outlined(self, paint, fill, edge, edge_width):
        """Paints a shape (paint(pen, colour)) with a uniform edge round it."""
        mask_pen = Pen.__new__(Pen)
        mask_pen.__dict__.update(self.__dict__)
        mask_pen.image = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
        mask_pen.draw = ImageDraw.Draw(mask_pen.image, "RGBA")
        paint(mask_pen, (255, 255, 255))
        mask = mask_pen.image.getchannel("A")
        # Grows the shape by blurring and cutting: as even as a max filter, far cheaper.
        grow = max(1.0, self.px(edge_width))
        ring = mask.filter(ImageFilter.GaussianBlur(grow / 2)).point(lambda v: 255 if v > 6 else 0)
        self.image.paste(Image.new("RGBA", self.image.size, rgba(edge)), (0, 0), ring)
        self.image.paste(Image.new("RGBA", self.image.size, rgba(fill)), (0, 0), mask)

    # --- text -------------------------------------------------------------------------
    def font(self, size):
        return ImageFont.truetype(FONT_PATH, max(1, round(self.px(size))))

    def text(self, x, y, text, size, colour, anchor="mm", max_width=None):
        """Text centred (by default) on the point; shrunk to fit max_width points."""
        while max_width and size > 5 and self.text_width(text, size) > max_width:
            size -= 0.5
        with self.surface(colour) as draw:
            draw.text((self.px(x), self.px(y)), text, font=self.font(size), fill=rgba(colour), anchor=anchor)

    def text_width(self, text, size):
        left, _, right, _ = self.draw.textbbox((0, 0), text, font=self.font(size))
        return (right - left) / self.k

    # --- result -----------------------------------------------------------------------
    def finish(self):
        size = (round(self.w * self.scale), round(self.h * self.scale))
        return self.image.resize(size, Image.LANCZOS)


def arrow_path(points, head_length, head_width):
    """The shaft (all but the head) and the head triangle of an arrow along points, the
    head ending at the last point."""
    (x0, y0), (x1, y1) = points[-2], points[-1]
    d = math.hypot(x1 - x0, y1 - y0) or 1
    ux, uy = (x1 - x0) / d, (y1 - y0) / d
    base = (x1 - ux * head_length, y1 - uy * head_length)
    nx, ny = -uy * head_width / 2, ux * head_width / 2
    head = [(x1, y1), (base[0] + nx, base[1] + ny), (base[0] - nx, base[1] - ny)]
    shaft = points[:-1] + [(base[0] + ux * 0.5, base[1] + uy * 0.5)]
    return shaft, head
