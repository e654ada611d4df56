#!/usr/bin/python3
"""Writes the icon file of the bundle (format 1) and a tiny format-0 file for tests.

Format 1: big-endian; magic "ZZZY", a category table, per category a table of 8-byte
entries (eager, loaded on first use, or an alias of an earlier key), 32-bit pixel
blocks stored B, G, R, A, and a palette section. Category ids 0x0C00..0x0C0D stand for
0xC000..0xC0D0 in the keys the engine asks for.

Usage: gen_icons.py --format1 OUT.DAT [--format0 OUT0.DAT] [--preview DIR]
"""

import argparse
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
SUPER = 4  # drawn this many times larger, then scaled down for smooth edges

EAGER, LATER, ALIAS = 1, 0, 2

# Category ids as the file stores them.
CAT_OVERLAY = 0x0C01  # keys 0xC010xxxx
CAT_LEGACY_C070 = 0x0C07
CAT_LEGACY_C080 = 0x0C08
CAT_LEGACY_C0A0 = 0x0C0A
CAT_CURSOR = 0x0C12
CAT_POI_DAY = 0x0C17
CAT_POI_NIGHT = 0x0D17

# POI class codes the map labels and the search bubbles ask for, by the first hex
# digit of the code: colour and the character shown.
POI_GROUPS = {
    0x1: ((214, 64, 52), "餐"),
    0x2: ((232, 124, 30), "购"),
    0x3: ((142, 68, 173), "宿"),
    0x4: ((41, 112, 204), "车"),
    0x5: ((39, 160, 90), "医"),
    0x6: ((22, 150, 160), "学"),
    0x7: ((46, 125, 50), "景"),
    0x8: ((216, 67, 150), "娱"),
    0x9: ((191, 144, 0), "银"),
    0xA: ((84, 110, 122), "政"),
    0xB: ((96, 96, 200), "服"),
    0xC: ((121, 85, 72), "楼"),
}
POI_KINDS = [
    0x2080, 0x1000, 0x1100, 0x1180, 0x1200, 0x2000, 0x1080, 0x2100, 0x2180, 0x2200, 0x2280, 0x2380,
    0x2400, 0x2480, 0x2F80, 0x3000, 0x3080, 0x3090, 0x3100, 0x3180, 0x4000, 0x4080, 0x4180,
    0x4200, 0x4280, 0x4300, 0x4500, 0x4680, 0x4700, 0x4780, 0x4800, 0x4880, 0x4900, 0x5000,
    0x5080, 0x5081, 0x5082, 0x5083, 0x5084, 0x508F, 0x5180, 0x5200, 0x5280, 0x6000, 0x6080,
    0x6100, 0x6180, 0x6200, 0x7000, 0x7080, 0x7100, 0x7180, 0x7200, 0x7280, 0x7300, 0x7800,
    0x7880, 0x7900, 0x7980, 0x7A00, 0x7A80, 0x7B00, 0x7B80, 0x7F80, 0x8000, 0x8080, 0x8100,
    0x8180, 0x9000, 0x9080, 0x9100, 0x9180, 0x9200, 0x9280, 0x9380, 0xA000, 0xA080, 0xA100,
    0xA180, 0xA200, 0xA280, 0xA302, 0xA380, 0xA500, 0xA580, 0xA600, 0xA780, 0xA800, 0xA880,
    0xB000, 0xB080, 0xB100, 0xB180, 0xB200, 0xB280, 0xB300, 0xB780, 0xB800, 0xB880, 0xB900,
    0xBF70, 0xC000, 0xC180, 0xC200, 0xC280, 0xC300, 0xC400, 0xC480, 0xC500,
]
# Road-number signs: frames that the map stretches around the text (caps in x, y).
SIGN_KINDS = [0xBF80, 0xBF81, 0xBF82, 0xBF83, 0xBF84, 0xBF85, 0xBF86, 0xBF87, 0xBF88]
SIGN_COLOURS = [(0, 122, 61), (0, 122, 61), (0, 84, 166), (0, 84, 166), (230, 180, 0),
                (230, 180, 0), (255, 255, 255), (90, 90, 90), (200, 40, 40)]
# The frames of road-number labels (national, provincial, county and township roads): the
# map asks for them under the label kinds themselves. White text stands on each.
ROAD_NUMBER_KINDS = [0xC600, 0xC680, 0xC700, 0xC780]
ROAD_NUMBER_COLOURS = [(200, 40, 40), (0, 122, 61), (0, 84, 166), (90, 90, 90)]
BUS_STATION = 0x4300
FALLBACK_KIND = 0xD080  # what the map shows for a code the file lacks

_font_cache = {}


def font(size):
    if size not in _font_cache:
        try:
            _font_cache[size] = ImageFont.truetype(FONT_PATH, size)
        except OSError:
            _font_cache[size] = None
    return _font_cache[size]


class Icon:
    """A 32-bit picture with its x and y values (cap sizes of stretchable frames)."""

    def __init__(self, image, x=0, y=0):
        self.image = image.convert("RGBA")
        self.x, self.y = x, y


def canvas(w, h):
    img = Image.new("RGBA", (w * SUPER, h * SUPER), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def finish(img, w, h, x=0, y=0):
    return Icon(img.resize((w, h), Image.LANCZOS), x, y)


def glyph(draw, text, box, colour, size):
    """Centres text in box (super-sampled coordinates)."""
    f = font(size * SUPER)
    x0, y0, x1, y1 = box
    if f is None:  # no font: a dot still tells the icons apart by colour
        r = (x1 - x0) // 6
        cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour)
        return
    l, t, r, b = draw.textbbox((0, 0), text, font=f)
    draw.text(((x0 + x1 - (r - l)) / 2 - l, (y0 + y1 - (b - t)) / 2 - t), text, font=f, fill=colour)


def poi_icon(colour, text, night):
    """The class icon of the map's places and of the result lists, which show it as small
    as 10 points: the colour fills the square to a thin edge, the character fills most
    of it."""
    w = h = 24
    img, d = canvas(w, h)
    fill = tuple(int(c * 0.6) for c in colour) if night else colour
    edge = (30, 30, 30) if night else (255, 255, 255)
    d.rounded_rectangle((0, 0, w * SUPER - 1, h * SUPER - 1), radius=5 * SUPER, fill=fill, outline=edge, width=SUPER)
    glyph(d, text, (0, 0, w * SUPER, h * SUPER), (230, 230, 230) if night else (255, 255, 255), 17)
    return finish(img, w, h)


def sign_icon(colour):
    w = h = 20
    img, d = canvas(w, h)
    text_dark = sum(colour) > 500
    d.rounded_rectangle((SUPER, SUPER, (w - 1) * SUPER, (h - 1) * SUPER), radius=4 * SUPER, fill=colour,
                        outline=(40, 40, 40) if text_dark else (255, 255, 255), width=2 * SUPER)
    return finish(img, w, h, 8, 8)


def pin(colour, text, w=30, h=40):
    img, d = canvas(w, h)
    s = SUPER
    r = w // 2 - 1
    cx, cy = w // 2, r + 1
    d.polygon([((cx - r * 0.7) * s, (cy + r * 0.6) * s), ((cx + r * 0.7) * s, (cy + r * 0.6) * s),
               (cx * s, (h - 1) * s)], fill=colour)
    d.ellipse(((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s), fill=colour, outline=(255, 255, 255),
              width=2 * s)
    glyph(d, text, ((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s), (255, 255, 255), int(r * 1.1))
    return finish(img, w, h)


def badge(colour, text, w=24, h=24, text_colour=(255, 255, 255)):
    img, d = canvas(w, h)
    d.ellipse((SUPER, SUPER, (w - 1) * SUPER, (h - 1) * SUPER), fill=colour, outline=(255, 255, 255),
              width=2 * SUPER)
    glyph(d, text, (0, 0, w * SUPER, h * SUPER), text_colour, int(min(w, h) * 0.55))
    return finish(img, w, h)


def dot(colour, size, ring=(255, 255, 255)):
    img, d = canvas(size, size)
    d.ellipse((SUPER, SUPER, (size - 1) * SUPER, (size - 1) * SUPER), fill=ring)
    m = size // 4
    d.ellipse((m * SUPER, m * SUPER, (size - m) * SUPER, (size - m) * SUPER), fill=colour)
    return finish(img, size, size)


def camera(colour):
    w = h = 28
    img, d = canvas(w, h)
    s = SUPER
    d.rounded_rectangle((s, s, (w - 1) * s, (h - 1) * s), radius=6 * s, fill=colour, outline=(255, 255, 255),
                        width=2 * s)
    d.rectangle((6 * s, 10 * s, 20 * s, 20 * s), fill=(255, 255, 255))
    d.polygon([(20 * s, 13 * s), (24 * s, 10 * s), (24 * s, 20 * s), (20 * s, 17 * s)], fill=(255, 255, 255))
    d.ellipse((10 * s, 12 * s, 16 * s, 18 * s), fill=colour)
    return finish(img, w, h)


def bubble():
    w, h = 40, 48
    img, d = canvas(w, h)
    s = SUPER
    body = (s, s, (w - 1) * s, (h - 9) * s)
    d.polygon([((w / 2 - 7) * s, (h - 10) * s), ((w / 2 + 7) * s, (h - 10) * s), (w / 2 * s, (h - 1) * s)],
              fill=(41, 112, 204))
    d.rounded_rectangle(body, radius=8 * s, fill=(255, 255, 255), outline=(41, 112, 204), width=3 * s)
    return finish(img, w, h, 12, 12)


# Manoeuvre arrows: (shaft points, head angle) drawn white on blue.
def arrow(kind):
    w = h = 28
    img, d = canvas(w, h)
    s = SUPER
    d.rounded_rectangle((s, s, (w - 1) * s, (h - 1) * s), radius=6 * s, fill=(30, 90, 180))
    white = (255, 255, 255)
    lw = 3 * s

    def line(points):
        d.line([(x * s, y * s) for x, y in points], fill=white, width=lw, joint="curve")

    def head(x, y, dx, dy):
        # A triangle pointing along (dx, dy) with its tip at (x, y).
        px, py = -dy, dx
        pts = [(x, y), (x - 5 * dx + 4 * px, y - 5 * dy + 4 * py), (x - 5 * dx - 4 * px, y - 5 * dy - 4 * py)]
        d.polygon([(a * s, b * s) for a, b in pts], fill=white)

    if kind == "straight":
        line([(14, 23), (14, 8)]); head(14, 4, 0, -1)
    elif kind in ("left", "right"):
        sx = -1 if kind == "left" else 1
        line([(14, 23), (14, 13), (14 + 6 * sx, 13)]); head(14 + 10 * sx, 13, sx, 0)
    elif kind in ("slight-left", "slight-right"):
        sx = -1 if kind == "slight-left" else 1
        line([(14, 23), (14, 15), (14 + 5 * sx, 10)]); head(14 + 8 * sx, 7, sx * 0.7, -0.7)
    elif kind in ("sharp-left", "sharp-right"):
        sx = -1 if kind == "sharp-left" else 1
        line([(16 - 4 * sx, 6), (16 - 4 * sx, 14), (16 + 2 * sx, 19)]); head(16 + 5 * sx, 22, 0.7 * sx, 0.7)
    elif kind == "u-turn":
        line([(18, 23), (18, 10)]); d.arc((9 * s, 5 * s, 19 * s, 15 * s), 180, 360, fill=white, width=lw)
        line([(10, 10), (10, 16)]); head(10, 21, 0, 1)
    elif kind == "roundabout":
        d.ellipse((9 * s, 7 * s, 19 * s, 17 * s), outline=white, width=lw)
        line([(14, 24), (14, 17)]); head(22, 8, 0.7, -0.7)
    elif kind == "ramp":
        line([(10, 23), (10, 14), (16, 9)]); head(20, 6, 0.7, -0.7)
    elif kind == "exit":
        line([(18, 23), (18, 14), (12, 9)]); head(8, 6, -0.7, -0.7)
    elif kind == "flag":
        line([(9, 24), (9, 5)]); d.polygon([(9 * s, 5 * s), (21 * s, 9 * s), (9 * s, 13 * s)], fill=white)
    elif kind == "pass":
        d.ellipse((8 * s, 8 * s, 20 * s, 20 * s), outline=white, width=lw)
        d.ellipse((12 * s, 12 * s, 16 * s, 16 * s), fill=white)
    return finish(img, w, h)


def crossing():
    w = h = 24
    img, d = canvas(w, h)
    s = SUPER
    d.rounded_rectangle((s, s, (w - 1) * s, (h - 1) * s), radius=5 * s, fill=(90, 90, 90))
    d.rectangle((10 * s, 3 * s, 14 * s, 21 * s), fill=(255, 255, 255))
    d.rectangle((3 * s, 10 * s, 21 * s, 14 * s), fill=(255, 255, 255))
    return finish(img, w, h)


def track_arrow():
    w = h = 18
    img, d = canvas(w, h)
    s = SUPER
    d.polygon([(9 * s, 1 * s), (17 * s, 16 * s), (9 * s, 12 * s), (1 * s, 16 * s)], fill=(230, 80, 20),
              outline=(255, 255, 255))
    return finish(img, w, h)


GUIDE_ARROWS = {
    0x0200: "slight-right", 0x0201: "sharp-right", 0x0202: "right", 0x0203: "u-turn",
    0x0204: "slight-left", 0x0205: "sharp-left", 0x0206: "left", 0x0207: "straight",
    0x0208: "exit", 0x0209: "roundabout", 0x020A: "flag", 0x020B: "ramp",
}


def build_entries():
    """Categories in file order, each a list of (id, flags, Icon or alias target key)."""
    blue, red, green, orange = (41, 112, 204), (214, 64, 52), (39, 160, 90), (232, 124, 30)
    overlay = [
        (0x0000, EAGER, pin(green, "起")),
        (0x0001, EAGER, pin(red, "终")),
        (0x0002, EAGER, pin((180, 30, 30), "终", 34, 44)),
        (0x0004, EAGER, camera(orange)),
        (0x0005, EAGER, badge(green, "步")),
        (0x0006, EAGER, badge(blue, "乘")),
        (0x0007, EAGER, badge((0, 150, 136), "站")),
        (0x0008, EAGER, pin((120, 120, 120), "史", 28, 36)),
        (0x0009, EAGER, pin(orange, "眼", 28, 36)),
        (0x000A, EAGER, pin((255, 170, 0), "★", 28, 36)),
        (0x000B, EAGER, pin(blue, "●", 28, 36)),
        (0x0011, EAGER, bubble()),
        (0x0012, EAGER, track_arrow()),
        (0x0013, EAGER, arrow("pass")),
        (0x0014, EAGER, crossing()),
        (0x0015, EAGER, dot(green, 14)),
        (0x0016, EAGER, dot(blue, 12)),
        (0x0017, EAGER, dot(red, 14)),
    ]
    overlay += [(i, EAGER, arrow(kind)) for i, kind in sorted(GUIDE_ARROWS.items())]
    # The default manoeuvre shows the straight arrow.
    overlay.append((0x020C, EAGER | ALIAS, (CAT_OVERLAY << 16) | 0x0207))

    # Icons of older key ranges that the manager remaps to.
    legacy_c070 = [(0x0001, EAGER, badge((0, 150, 136), "公")), (0x000B, EAGER, badge(blue, "地"))]
    legacy_c080 = [(0x0000, LATER, badge((120, 120, 120), "P"))]
    legacy_c0a0 = [(i, EAGER, badge(c, t)) for i, (c, t) in enumerate(
        [(orange, "限"), (red, "闯"), (blue, "监"), ((150, 40, 150), "测")])]
    legacy_c0a0 += [(i, EAGER | ALIAS, (CAT_OVERLAY << 16) | 0x0004) for i in range(0x04, 0x0E)]
    # An alias whose target is loaded on first use: loading it brings the target in.
    legacy_c0a0.append((0x000E, EAGER | ALIAS, (CAT_LEGACY_C080 << 16) | 0x0000))

    cursor = [(0x0007, EAGER, dot(blue, 32))]

    day, night = [], []
    for kind in sorted(set(POI_KINDS) | {BUS_STATION, FALLBACK_KIND}):
        if kind == FALLBACK_KIND:
            colour, text = (120, 120, 120), "●"
        elif kind == BUS_STATION:
            colour, text = (0, 150, 136), "公"
        else:
            colour, text = POI_GROUPS[kind >> 12]
        day.append((kind, EAGER, poi_icon(colour, text, False)))
        # Night pictures are read only when night mode or a search first needs them.
        night.append((kind, LATER, poi_icon(colour, text, True)))
    for kind, colour in list(zip(SIGN_KINDS, SIGN_COLOURS)) + list(zip(ROAD_NUMBER_KINDS, ROAD_NUMBER_COLOURS)):
        day.append((kind, EAGER, sign_icon(colour)))
        # Signs look the same at night; those entries are aliases read on first use.
        night.append((kind, ALIAS, (CAT_POI_DAY << 16) | kind))
    day.sort(key=lambda e: e[0])
    night.sort(key=lambda e: e[0])

    return [
        (CAT_OVERLAY, overlay),
        (CAT_LEGACY_C070, legacy_c070),
        (CAT_LEGACY_C080, legacy_c080),
        (CAT_LEGACY_C0A0, legacy_c0a0),
        (CAT_CURSOR, cursor),
        (CAT_POI_DAY, day),
        (CAT_POI_NIGHT, night),
    ]


def pixel_block_32(icon):
    w, h = icon.image.size
    raw = bytearray(icon.image.tobytes())  # R, G, B, A
    raw[0::4], raw[2::4] = raw[2::4], raw[0::4]
    return struct.pack(">BBbbBB", w, h, icon.x, icon.y, 32, 0) + bytes(raw)


PALETTE = [(0, 0, 0, 0), (0, 0, 0, 255), (255, 255, 255, 255), (41, 112, 204, 255)]


def palette_bytes(palette):
    return b"".join(struct.pack("BBBB", b, g, r, a) for r, g, b, a in palette)


def write_format1(path, categories):
    nc = len(categories)
    header_len = 12 + 8 * nc + 8
    entries_len = sum(8 * len(items) for _, items in categories)
    blocks = bytearray()
    block_base = header_len + entries_len
    cat_records, entry_tables = [], []
    offset = header_len
    for cat_id, items in categories:
        cat_records.append(struct.pack(">HHI", cat_id, len(items), offset))
        table = bytearray()
        for icon_id, flags, payload in items:
            if flags & ALIAS:
                target = payload
                table += struct.pack(">BBBBHBB", icon_id >> 8, icon_id & 0xFF, 0, flags, target >> 16,
                                     (target >> 8) & 0xFF, target & 0xFF)
            else:
                table += struct.pack(">BBBBI", icon_id >> 8, icon_id & 0xFF, 0, flags, block_base + len(blocks))
                blocks += pixel_block_32(payload)
        entry_tables.append(bytes(table))
        offset += len(table)
    palette_offset = block_base + len(blocks)
    with open(path, "wb") as f:
        f.write(struct.pack(">III", 0x5A5A5A59, 0, nc))
        f.write(b"".join(cat_records))
        f.write(struct.pack(">II", 0, palette_offset))
        f.write(b"".join(entry_tables))
        f.write(bytes(blocks))
        f.write(struct.pack(">I", len(PALETTE)) + palette_bytes(PALETTE))


def write_format0(path):
    """Two categories of 8-bit icons over a four-colour palette; the first category id is
    one the engine remaps (0x0C01 stands for 0xC010)."""
    cats = [
        (0x0C01, 4, 4, [(0x0001, 1, 2, bytes([0, 1, 2, 3] * 4)), (0x0002, 0, 0, bytes([3, 3, 2, 2] * 4))]),
        (0x0234, 2, 3, [(0x0207, -1, 5, bytes([1, 2, 3, 0, 1, 2]))]),
    ]
    np_ = len(PALETTE)
    head = struct.pack(">IHHI", 0x5A5A5A5A, len(cats), np_, 0) + palette_bytes(PALETTE)
    table_base = len(head) + 12 * len(cats)
    entries_len = sum(8 * len(icons) for *_, icons in cats)
    pixel_base = table_base + entries_len
    records, tables, pixels = bytearray(), bytearray(), bytearray()
    for cat_id, w, h, icons in cats:
        records += struct.pack(">HBBII", cat_id, w, h, len(icons), table_base + len(tables))
        for icon_id, x, y, data in icons:
            assert len(data) == w * h
            tables += struct.pack(">BBbbI", icon_id >> 8, icon_id & 0xFF, x, y, pixel_base + len(pixels))
            pixels += data
    with open(path, "wb") as f:
        f.write(head + records + tables + pixels)


def write_preview(directory, categories):
    """One sheet per category, for looking at the pictures."""
    os.makedirs(directory, exist_ok=True)
    for cat_id, items in categories:
        icons = [p for _, flags, p in items if not flags & ALIAS]
        if not icons:
            continue
        cell = 48
        cols = 12
        rows = (len(icons) + cols - 1) // cols
        sheet = Image.new("RGBA", (cols * cell, rows * cell), (225, 230, 220, 255))
        for i, icon in enumerate(icons):
            x, y = (i % cols) * cell, (i // cols) * cell
            sheet.alpha_composite(icon.image, (x + (cell - icon.image.width) // 2, y + (cell - icon.image.height) // 2))
        sheet.save(os.path.join(directory, "category_%04X.png" % cat_id))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--format1", required=True)
    parser.add_argument("--format0")
    parser.add_argument("--preview")
    args = parser.parse_args()
    if font(12) is None:
        print("gen_icons: font %s missing; icons get dots instead of characters" % FONT_PATH, file=sys.stderr)
    categories = build_entries()
    os.makedirs(os.path.dirname(os.path.abspath(args.format1)), exist_ok=True)
    write_format1(args.format1, categories)
    if args.format0:
        os.makedirs(os.path.dirname(os.path.abspath(args.format0)), exist_ok=True)
        write_format0(args.format0)
    if args.preview:
        write_preview(args.preview, categories)


if __name__ == "__main__":
    main()
