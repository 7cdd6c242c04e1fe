#!/usr/bin/python3
"""Draws the desktop icon: the 16 x 8 grid of rooms, a few of them lit as notes.

Usage: scripts/make-icon.py [folder]   (default packaging/icons)
Writes <folder>/tindlebay-<size>.png for each size of the hicolor theme the game ships.
Needs python3-pil. The pictures are deterministic, so remaking them gives the same files.
"""
import os
import sys
from PIL import Image, ImageDraw

SIZES = (48, 64, 128, 256)
DESIGN = 128      # the drawing below is laid out on a 128-pixel square
OVERSAMPLE = 4    # drawn this much larger, then scaled down, for smooth edges at every size


def draw_icon(size):
    big = size * OVERSAMPLE
    k = big / DESIGN
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((2 * k, 2 * k, big - 3 * k, big - 3 * k), radius=18 * k, fill=(6, 10, 24, 255),
                           outline=(0, 140, 0, 255), width=max(1, round(3 * k)))

    # One lit room per column, like a melody walking across the loop.
    melody = [7, 5, 4, 5, 3, 2, 4, 1, 0, 2, 3, 5, 4, 6, 5, 7]
    left, top, cell = 16, 30, 6
    for column in range(16):
        for row in range(8):
            x = (left + column * cell + 3) * k
            y = (top + row * (cell + 2) + 3) * k
            lit = melody[column] == row
            colour = (60, 255, 60, 255) if lit else (0, 70, 0, 255)
            radius = (2.6 if lit else 1.2) * k
            draw.ellipse((x - radius, y - radius, x + radius, y + radius), fill=colour)

    # A white underscore cursor, as on the adventure screen.
    draw.rectangle((16 * k, 104 * k, 30 * k, 108 * k), fill=(255, 255, 255, 255))
    return image.resize((size, size), Image.LANCZOS)


folder = sys.argv[1] if len(sys.argv) > 1 else "packaging/icons"
os.makedirs(folder, exist_ok=True)
for size in SIZES:
    draw_icon(size).save(os.path.join(folder, f"tindlebay-{size}.png"), optimize=True)
