#!/usr/bin/python3
"""Draws the screens' pictures into the bundle.

Each list file holds one picture a line, "NAME.png WIDTH HEIGHT [plain] [tall] [= KIND ARG...]",
in points; "#" starts a comment. Every picture is drawn at two pixels per point as
NAME@2x.png; "plain" adds NAME.png at one pixel per point, "tall" adds the tall-screen
variant NAME@3x.png (two pixels per point); a tall variant of a picture as high as the
screen below the status bar or with it (460 or 480 points) is 88 points higher.

Adding a picture: list it in the screen folder's list, then give it a drawing, either
- on the line, after "=", one of the kinds in pictures/kinds.py ("= label 推荐 selected"
  draws a button face with its label; "= panel" a raised panel), or
- in the family module of pictures/ that fits (or a new module imported by
  pictures/__init__.py): a function of a Pen registered with @drawing("NAME.png").
A listed picture without a drawing fails the build: no picture shows a placeholder.

Usage: gen_screen_pictures.py --out DIR --stamp FILE LIST...
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean

from pictures import DRAWINGS, KINDS, Pen  # noqa: E402

LARGEST_SIDE = 2048  # points
SCREEN_HEIGHTS = (460, 480)
TALL_EXTRA = 88


class ListError(Exception):
    pass


def read_list(path):
    pictures = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            line, _, how = line.partition("=")
            fields, how = line.split(), how.split()
            where = f"{path}:{number}"
            if len(fields) < 3:
                raise ListError(f"{where}: want NAME.png WIDTH HEIGHT [plain] [tall] [= KIND ARG...]")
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
            pictures.append((name, w, h, set(flags), drawing_of(name, how, where), where))
    return pictures


def drawing_of(name, how, where):
    if how:
        if how[0] not in KINDS:
            raise ListError(f"{where}: unknown kind {how[0]!r} ({', '.join(sorted(KINDS))})")
        kind, args = KINDS[how[0]], how[1:]
        return lambda pen: kind(pen, *args)
    if name not in DRAWINGS:
        raise ListError(f"{where}: {name} has no drawing; name a kind after '=' or add one to pictures/")
    return DRAWINGS[name]


def render(draw, w, h, scale, tall=False):
    pen = Pen(w, h, scale, tall)
    draw(pen)
    return pen.finish()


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
        for name, *_, where in pictures:
            if name in seen:
                raise ListError(f"{where}: {name} is already listed at {seen[name]}")
            seen[name] = where
    except (ListError, OSError) as e:
        print(f"gen_screen_pictures: {e}", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    for name, w, h, flags, draw, _ in pictures:
        base = name[: -len(".png")]
        render(draw, w, h, 2).save(os.path.join(args.out, base + "@2x.png"))
        if "plain" in flags:
            render(draw, w, h, 1).save(os.path.join(args.out, name))
        if "tall" in flags:
            tall_h = h + TALL_EXTRA if h in SCREEN_HEIGHTS else h
            render(draw, w, tall_h, 2, tall=True).save(os.path.join(args.out, base + "@3x.png"))
    with open(args.stamp, "w", encoding="utf-8") as f:
        f.write("".join(f"{p[0]}\n" for p in pictures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
