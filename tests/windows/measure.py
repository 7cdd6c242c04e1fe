#!/usr/bin/env python3
"""Measurements the Windows check makes on what the game drew and played.

  measure.py lit SHOT.png                 share of pixels that are not black
  measure.py changed A.png B.png          share of pixels that differ between two shots
  measure.py distance A.png B.png         mean absolute channel difference (0-255)
  measure.py loudness CAPTURE.wav SECONDS RMS of the last SECONDS of a capture, full scale 1

The capture is what ALSA's file plugin wrote: a WAV header whose sizes are never filled
in while it plays, and whose format field says integer PCM even for float samples, so the
sample width decides: 16 bits are integers, 32 bits are floats.
"""
import math
import struct
import sys

from PIL import Image, ImageChops


def rgb(path):
    return Image.open(path).convert("RGB")


def lit(path):
    image = rgb(path)
    pixels = image.width * image.height
    dark = image.convert("L").histogram()[0:8]
    return 1.0 - sum(dark) / pixels


def changed(a, b):
    first, second = rgb(a), rgb(b)
    if first.size != second.size:
        return 1.0
    difference = ImageChops.difference(first, second).convert("L")
    same = difference.histogram()[0:8]
    return 1.0 - sum(same) / (first.width * first.height)


def distance(a, b):
    first, second = rgb(a), rgb(b)
    if first.size != second.size:
        return 255.0
    histogram = ImageChops.difference(first, second).histogram()
    total = sum(value * count for channel in range(3)
                for value, count in enumerate(histogram[channel * 256:(channel + 1) * 256]))
    return total / (first.width * first.height * 3)


def loudness(path, seconds):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 44 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a WAV capture")
    channels, rate = struct.unpack_from("<HI", data, 22)
    bits = struct.unpack_from("<H", data, 34)[0]
    body = data[44:]
    width = bits // 8
    frames = len(body) // (width * channels)
    wanted = min(frames, int(seconds * rate))
    if wanted < rate // 10:
        return 0.0
    start = (frames - wanted) * width * channels
    count = wanted * channels
    if bits == 16:
        samples = [s / 32768.0 for s in struct.unpack_from(f"<{count}h", body, start)]
    elif bits == 32:
        samples = struct.unpack_from(f"<{count}f", body, start)
    else:
        raise SystemExit(f"{path}: {bits}-bit samples")
    return math.sqrt(sum(s * s for s in samples if math.isfinite(s)) / count)


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "lit":
        print(f"{lit(*args):.4f}")
    elif command == "changed":
        print(f"{changed(*args):.4f}")
    elif command == "distance":
        print(f"{distance(*args):.2f}")
    elif command == "loudness":
        print(f"{loudness(args[0], float(args[1])):.5f}")
    else:
        raise SystemExit(f"unknown measurement {command}")


if __name__ == "__main__":
    main(sys.argv)
