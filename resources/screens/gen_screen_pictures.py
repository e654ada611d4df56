#!/usr/bin/python3
"""Draws the screens' placeholder pictures: each a tinted box with its own name.

Each list file holds one picture a line, "NAME.png WIDTH HEIGHT [plain] [tall]", in
points; "#" starts a comment. Every picture is drawn at two pixels per point as
NAME@2x.png; "plain" adds NAME.png at one pixel per point, "tall" adds the tall-screen
variant NAME@3x.png (two pixels per point, marked as such). The colour follows from the
name, so a picture looks the same on every build.

Usage: gen_screen_pictures.py --out DIR --stamp FILE LIST...
"""

import argparse
import hashlib
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LARGEST_SIDE = 2048  # points


class ListError(Exception):
    pass


def read_list(path):
    pictures = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            where = f"{path}:{number}"
            if len(fields) < 3:
                raise ListError(f"{where}: want NAME.png WIDTH HEIGHT [plain] [tall]")
            name, width, height, flags = fields[0], fields[1], fields[2], fields[3:]
            if "/" in name or name.startswith(".") or not name.endswith(".png") or "@" in name:
                raise ListError(f"{where}: {name!r} is not a plain picture name ending in .png")
            try:
                w, h = int(width), int(height)
            except ValueError:
                raise ListError(f"{where}: the size {width} x {height} is not whole points") from None
            if not (1 <= w <= LARGEST_SIDE and 1 <= h <= LARGEST_SIDE):
                raise ListError(f"{where}: the size {w} x {h} is outside 1..{LARGEST_SIDE} points")
            unknown = [x for x in flags if x not in ("plain", "tall")]
            if unknown:
                raise ListError(f"{where}: unknown variant {unknown[0]!r} (plain, tall)")
            pictures.append((name, w, h, set(flags), where))
    return pictures


def tint(name):
    digest = hashlib.md5(name.encode("utf-8")).digest()
    return tuple(90 + b % 120 for b in digest[:3])


def fitted_font(draw, text, max_w, max_h, largest):
    size = largest
    while size > 6:
        font = ImageFont.truetype(FONT_PATH, size)
        left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
        if right - left <= max_w and bottom - top <= max_h:
            return font
        size -= 1
    return ImageFont.truetype(FONT_PATH, 6)


def draw(name, w, h, scale, mark):
    pw, ph = w * scale, h * scale
    colour = tint(name)
    image = Image.new("RGBA", (pw, ph), colour + (255,))
    d = ImageDraw.Draw(image)
    edge = tuple(c // 2 for c in colour) + (255,)
    d.rectangle([0, 0, pw - 1, ph - 1], outline=edge, width=max(1, scale))
    text = name[: -len(".png")] + mark
    pad = 2 * scale
    if pw > 2 * pad and ph > 2 * pad:
        font = fitted_font(d, text, pw - 2 * pad, ph - 2 * pad, max(6, min(ph // 2, 14 * scale)))
        left, top, right, bottom = d.textbbox((0, 0), text, font=font)
        x = (pw - (right - left)) / 2 - left
        y = (ph - (bottom - top)) / 2 - top
        d.text((x, y), text, font=font, fill=(255, 255, 255, 255))
    return image


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp", required=True)
    parser.add_argument("lists", nargs="*")
    args = parser.parse_args()
    try:
        pictures = []
        for path in args.lists:
            pictures.extend(read_list(path))
        seen = {}
        for name, _, _, _, where in pictures:
            if name in seen:
                raise ListError(f"{where}: {name} is already listed at {seen[name]}")
            seen[name] = where
    except (ListError, OSError) as e:
        print(f"gen_screen_pictures: {e}", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    for name, w, h, flags, _ in pictures:
        base = name[: -len(".png")]
        draw(name, w, h, 2, "").save(os.path.join(args.out, base + "@2x.png"))
        if "plain" in flags:
            draw(name, w, h, 1, "").save(os.path.join(args.out, name))
        if "tall" in flags:
            draw(name, w, h, 2, " tall").save(os.path.join(args.out, base + "@3x.png"))
    with open(args.stamp, "w", encoding="utf-8") as f:
        f.write("".join(f"{p[0]}\n" for p in pictures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
