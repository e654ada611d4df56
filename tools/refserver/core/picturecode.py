"""The sign-up picture code: a few characters a person reads and a program would have to
work at, drawn as the form's code button shows it (70 x 35 pixels, PNG): each character
turned and set off its line in a colour of its own, over a pale ground with dots and a
stroke through them. Characters easily taken for one another (0, O and Q; 1 and I; 2 and
Z; 5 and S; 6 and G; 8 and B) are never drawn; the code is read in either case."""

import io
import math
import os
import random
import secrets

from PIL import Image, ImageDraw, ImageFont

LETTERS = "ACDEFHJKLMNPRTUVWXY3479"
LENGTH = 5
WIDTH, HEIGHT = 70, 35
FONT_PX = 19
# A font of the machine with Latin capitals and digits; PIL's own when none is there.
FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
         "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]

_font = None


def _the_font():
    global _font
    if _font is None:
        for path in FONTS:
            if os.path.isfile(path):
                _font = ImageFont.truetype(path, FONT_PX)
                break
        else:
            _font = ImageFont.load_default()
    return _font


def new_code():
    return "".join(secrets.choice(LETTERS) for _ in range(LENGTH))


def _ink(rng):
    """A dark colour, well apart from the pale ground."""
    hue = rng.random() * 2 * math.pi
    return tuple(int(60 + 50 * math.cos(hue + k * 2.1)) for k in range(3)) + (255,)


def picture(code, rng=None):
    """PNG bytes of the code drawn."""
    rng = rng or random.Random(secrets.randbits(64))
    ground = tuple(rng.randint(228, 250) for _ in range(3))
    image = Image.new("RGB", (WIDTH, HEIGHT), ground)
    pen = ImageDraw.Draw(image)
    for _ in range(60):
        x, y = rng.randrange(WIDTH), rng.randrange(HEIGHT)
        shade = tuple(rng.randint(150, 215) for _ in range(3))
        pen.point((x, y), fill=shade)
    font = _the_font()
    step = (WIDTH - 6) / len(code)
    for i, ch in enumerate(code):
        tile = Image.new("RGBA", (FONT_PX + 8, FONT_PX + 10), (0, 0, 0, 0))
        ImageDraw.Draw(tile).text((tile.width / 2, tile.height / 2), ch, font=font, fill=_ink(rng), anchor="mm")
        tile = tile.rotate(rng.uniform(-20, 20), resample=Image.BICUBIC, expand=True)
        cx = 3 + step * (i + 0.5) + rng.uniform(-1.5, 1.5)
        cy = HEIGHT / 2 + rng.uniform(-3, 3)
        image.paste(tile, (int(cx - tile.width / 2), int(cy - tile.height / 2)), tile)
    # A wavering stroke across the characters, thinner than theirs so that they stay legible.
    phase, amplitude, y0 = rng.uniform(0, 2 * math.pi), rng.uniform(3, 6), HEIGHT / 2 + rng.uniform(-4, 4)
    wave = [(x, y0 + amplitude * math.sin(x / 9.0 + phase)) for x in range(0, WIDTH + 1, 2)]
    pen.line(wave, fill=tuple(rng.randint(90, 150) for _ in range(3)), width=1)
    out = io.BytesIO()
    image.save(out, format="PNG")
    return out.getvalue()
