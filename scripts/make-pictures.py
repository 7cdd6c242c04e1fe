#!/usr/bin/python3
"""Remakes the pictures built into Tindlebay (graphics/pictures/).

The build only embeds the committed files; run this by hand after changing the
artwork here, then commit the results:

    python3 scripts/make-pictures.py [output-folder]

Needs Python 3 with Pillow (Debian: python3-pil). The output is deterministic:
every random choice comes from a fixed seed.
"""

import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FONT = os.path.join(ROOT, "data", "fonts", "MarsNeedsCunnilingus.ttf")

# Glyph order of the built-in font: A-Z, 0-9, then . , + - ! ? :
GLYPH_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,+-!?:"


def arc(cx, cy, rx, ry, start, end, steps=10):
    """Points along an elliptic arc; angles in degrees, 0 = right, 90 = down."""
    points = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        points.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return points


# Strokes on a 4 x 6 grid (x right, y down). Each stroke is a polyline drawn with
# a round pen, so the glyphs look written rather than typeset.
STROKES = {
    "A": [[(0, 6), (2, 0), (4, 6)], [(0.8, 3.8), (3.2, 3.8)]],
    "B": [[(0, 0), (0, 6)], [(0, 0), (2.6, 0)] + arc(2.6, 1.4, 1.3, 1.4, -90, 90) + [(0, 2.8)],
          [(0, 2.8), (2.8, 2.8)] + arc(2.8, 4.4, 1.2, 1.6, -90, 90) + [(0, 6)]],
    "C": [arc(2.2, 3, 2.1, 3, -40, -320, 16)],
    "D": [[(0, 0), (0, 6)], [(0, 0), (1.6, 0)] + arc(1.6, 3, 2.3, 3, -90, 90, 14) + [(0, 6)]],
    "E": [[(3.8, 0), (0, 0), (0, 6), (3.8, 6)], [(0, 2.9), (2.8, 2.9)]],
    "F": [[(3.8, 0), (0, 0), (0, 6)], [(0, 2.9), (2.8, 2.9)]],
    "G": [arc(2.2, 3, 2.1, 3, -40, -360, 16) + [(2.4, 3)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(2, 0), (2, 6)], [(0.8, 0), (3.2, 0)], [(0.8, 6), (3.2, 6)]],
    "J": [[(3.4, 0), (3.4, 4.4)] + arc(1.9, 4.4, 1.5, 1.6, 0, 180, 8)],
    "K": [[(0, 0), (0, 6)], [(3.8, 0), (0, 3.6)], [(1.2, 2.5), (4, 6)]],
    "L": [[(0, 0), (0, 6), (3.8, 6)]],
    "M": [[(0, 6), (0.2, 0), (2, 3.8), (3.8, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [arc(2, 3, 2, 3, 0, 360, 20)],
    "P": [[(0, 6), (0, 0), (2.4, 0)] + arc(2.4, 1.6, 1.5, 1.6, -90, 90) + [(0, 3.2)]],
    "Q": [arc(2, 3, 2, 3, 0, 360, 20), [(2.2, 4.2), (4.1, 6.2)]],
    "R": [[(0, 6), (0, 0), (2.4, 0)] + arc(2.4, 1.6, 1.5, 1.6, -90, 90) + [(0, 3.2)], [(1.8, 3.2), (4, 6)]],
    "S": [arc(2, 1.5, 1.9, 1.5, -20, -270, 10) + arc(2, 4.5, 2, 1.5, -90, 160, 12)],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 4)] + arc(2, 4, 2, 2, 180, 0, 10) + [(4, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 2.2), (3, 6), (4, 0)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    "Y": [[(0, 0), (2, 3)], [(4, 0), (2, 3), (2, 6)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
    "0": [arc(2, 3, 1.9, 3, 0, 360, 20), [(3.2, 0.8), (0.8, 5.2)]],
    "1": [[(0.9, 1.2), (2.2, 0), (2.2, 6)], [(1, 6), (3.4, 6)]],
    "2": [arc(2, 1.7, 1.8, 1.7, -160, 30, 10) + [(0, 6), (4, 6)]],
    "3": [arc(1.9, 1.5, 1.8, 1.5, -160, 90, 10) + [(1.3, 3)], [(1.3, 3)] + arc(1.9, 4.5, 2, 1.5, -90, 160, 10)],
    "4": [[(3, 6), (3, 0), (0, 4.2), (4, 4.2)]],
    "5": [[(3.6, 0), (0.4, 0), (0.2, 2.8)] + arc(1.9, 4.2, 2, 1.8, -120, 150, 12)],
    "6": [arc(2.2, 3, 1.9, 3, -60, -180, 6) + arc(2, 4.4, 1.9, 1.6, 180, 540, 16)],
    "7": [[(0, 0), (4, 0), (1.4, 6)], [(1, 3), (3.2, 3)]],
    "8": [arc(2, 1.5, 1.6, 1.5, 90, 450, 16), arc(2, 4.5, 2, 1.5, -90, 270, 16)],
    "9": [arc(2, 1.7, 1.9, 1.6, 0, 360, 16) + arc(1.8, 3, 2.1, 3, 0, 100, 6)],
    ".": [[(1.9, 5.7), (2.1, 5.9)]],
    ",": [[(2.2, 5.3), (2.2, 6), (1.5, 7)]],
    "+": [[(2, 1.4), (2, 4.8)], [(0.3, 3.1), (3.7, 3.1)]],
    "-": [[(0.6, 3.2), (3.4, 3.2)]],
    "!": [[(2, 0), (2, 4.2)], [(1.9, 5.7), (2.1, 5.9)]],
    "?": [arc(2, 1.6, 1.8, 1.6, -170, 90, 10) + [(2, 4.2)], [(1.9, 5.7), (2.1, 5.9)]],
    ":": [[(1.9, 1.7), (2.1, 1.9)], [(1.9, 5.7), (2.1, 5.9)]],
}


def wobble(points, rng, amount):
    """Nudges every point a little so no two strokes are ruler-straight."""
    dx, dy = rng.uniform(-amount, amount), rng.uniform(-amount, amount)
    return [(x + dx + rng.uniform(-amount, amount) * 0.6, y + dy + rng.uniform(-amount, amount) * 0.6)
            for x, y in points]


def subdivide(points, pieces=6):
    out = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        for i in range(1, pieces + 1):
            t = i / pieces
            out.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
    return out


def draw_stroke(draw, points, width, rng):
    """A round pen whose width swells and thins along the stroke."""
    points = subdivide(points)
    phase = rng.uniform(0, math.tau)
    for i, (p, q) in enumerate(zip(points, points[1:])):
        w = width * (0.85 + 0.2 * math.sin(phase + i * 0.35))
        draw.line([p, q], fill=255, width=max(1, int(round(w))))
        r = w / 2
        draw.ellipse([q[0] - r, q[1] - r, q[0] + r, q[1] + r], fill=255)
    x, y = points[0]
    r = width * 0.45
    draw.ellipse([x - r, y - r, x + r, y + r], fill=255)


def make_glyph(character, seed):
    oversample = 4
    size = 64 * oversample
    rng = random.Random(seed)
    mask = Image.new("L", (size, size), 0)
    draw = ImageDraw.Draw(mask)
    # The 4 x 6 grid sits in the middle of the cell with room for the pen.
    scale = 8.0 * oversample
    left, top = 16 * oversample, 7 * oversample
    for stroke in STROKES[character]:
        shaky = wobble(stroke, rng, 0.09)
        draw_stroke(draw, [(left + x * scale, top + y * scale) for x, y in shaky], 6.5 * oversample, rng)
    mask = mask.filter(ImageFilter.GaussianBlur(oversample * 0.6)).resize((64, 64), Image.LANCZOS)
    glyph = Image.new("RGBA", (64, 64), (255, 255, 255, 0))
    glyph.putalpha(mask)
    return glyph


def value_noise(size, cells, rng):
    """Smoothly interpolated random grid, as an L image."""
    small = Image.new("L", (cells, cells))
    small.putdata([rng.randrange(256) for _ in range(cells * cells)])
    return small.resize((size, size), Image.BICUBIC)


def make_background():
    """Dark, finely mottled backdrop: it is added over the whole screen at half strength."""
    rng = random.Random(1207)
    size = 1024
    layers = [(value_noise(size, 8, rng), 0.30), (value_noise(size, 32, rng), 0.30),
              (value_noise(size, 128, rng), 0.22), (value_noise(size, 512, rng), 0.18)]
    fine = Image.frombytes("L", (size, size), rng.randbytes(size * size))
    acc = None
    for layer, weight in layers:
        part = layer.point(lambda v, w=weight: v * w)
        acc = part if acc is None else ImageChops.add(acc, part)
    acc = ImageChops.add(acc.point(lambda v: v * 0.85), fine.point(lambda v: v * 0.15))
    # Squeeze into a nearly black range with a faint blue-green cast.
    r = acc.point(lambda v: int(2 + v * 0.06))
    g = acc.point(lambda v: int(4 + v * 0.10))
    b = acc.point(lambda v: int(6 + v * 0.12))
    return Image.merge("RGB", (r, g, b))


# 5 x 7 blocks for the title lettering.
BLOCK_LETTERS = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
}


def block_word(word, cell):
    width = len(word) * 6 * cell - cell
    mask = Image.new("L", (width, 7 * cell), 0)
    draw = ImageDraw.Draw(mask)
    for n, letter in enumerate(word):
        for row, line in enumerate(BLOCK_LETTERS[letter]):
            for col, mark in enumerate(line):
                if mark == "#":
                    x = (n * 6 + col) * cell
                    y = row * cell
                    draw.rectangle([x, y, x + cell - 1, y + cell - 1], fill=255)
    return mask


def centred_text(image, text, y, size, fill):
    font = ImageFont.truetype(FONT, size)
    draw = ImageDraw.Draw(image)
    left, _, right, _ = draw.textbbox((0, 0), text, font=font)
    draw.text(((image.width - (right - left)) / 2 - left, y), text, font=font, fill=fill)


def make_title():
    image = Image.new("RGBA", (1024, 720), (0, 0, 0, 0))
    cell = 18
    outline = 5
    word = block_word("TINDLEBAY", cell)
    pad = outline + 2
    big = Image.new("L", (word.width + 2 * pad, word.height + 2 * pad), 0)
    big.paste(word, (pad, pad))
    rim = big.filter(ImageFilter.MaxFilter(2 * outline + 1))
    # Green blocks, lighter towards the top, inside a white rim.
    shade = Image.new("RGBA", big.size)
    for y in range(big.height):
        t = y / big.height
        ImageDraw.Draw(shade).line([(0, y), (big.width, y)],
                                   fill=(int(40 + 50 * (1 - t)), int(150 + 90 * (1 - t)), int(40 + 20 * (1 - t)), 255))
    letters = Image.new("RGBA", big.size, (0, 0, 0, 0))
    letters.paste((255, 255, 255, 255), (0, 0), rim)
    letters.paste(shade, (0, 0), big)
    x = (image.width - letters.width) // 2
    image.alpha_composite(letters, (x, 40))
    centred_text(image, "a text adventure you can hear, for one player and a tune", 220, 30, (255, 255, 255, 255))
    centred_text(image, "Press any key to start", 560, 46, (70, 220, 70, 255))
    centred_text(image, "Escape leaves  -  text set in Charis SIL (SIL Open Font License)", 640, 24,
                 (255, 255, 255, 255))
    return image


def make_line():
    alpha = [2, 33, 192, 255, 255, 192, 33, 2]
    image = Image.new("RGBA", (8, 8))
    image.putdata([(255, 255, 255, alpha[x]) for y in range(8) for x in range(8)])
    return image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "graphics", "pictures")
    os.makedirs(out, exist_ok=True)
    for index, character in enumerate(GLYPH_CHARACTERS):
        make_glyph(character, 500 + index).save(os.path.join(out, "glyph%02d.png" % index), optimize=True)
    make_background().save(os.path.join(out, "background.jpg"), quality=88)
    make_title().save(os.path.join(out, "title.png"), optimize=True)
    make_line().save(os.path.join(out, "line.png"), optimize=True)


if __name__ == "__main__":
    main()
