#!/usr/bin/python3
"""Draws the desktop icon: the 16 x 8 grid of rooms, a few of them lit as notes.

Usage: scripts/make-icon.py [output.png]   (default packaging/tindlebay.png)
Needs python3-pil. The picture is deterministic, so remaking it gives the same file.
"""
import sys
from PIL import Image, ImageDraw

SIZE = 128
out = sys.argv[1] if len(sys.argv) > 1 else "packaging/tindlebay.png"

image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
draw = ImageDraw.Draw(image)
draw.rounded_rectangle((2, 2, SIZE - 3, SIZE - 3), radius=18, fill=(6, 10, 24, 255), outline=(0, 140, 0, 255), width=3)

# One lit room per column, like a melody walking across the loop.
melody = [7, 5, 4, 5, 3, 2, 4, 1, 0, 2, 3, 5, 4, 6, 5, 7]
left, top, cell = 16, 30, 6
for column in range(16):
    for row in range(8):
        x = left + column * cell
        y = top + row * (cell + 2)
        lit = melody[column] == row
        colour = (60, 255, 60, 255) if lit else (0, 70, 0, 255)
        radius = 2.6 if lit else 1.2
        draw.ellipse((x + 3 - radius, y + 3 - radius, x + 3 + radius, y + 3 + radius), fill=colour)

# A white underscore cursor, as on the adventure screen.
draw.rectangle((16, 104, 30, 108), fill=(255, 255, 255, 255))
image.save(out, optimize=True)
