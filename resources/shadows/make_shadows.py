#!/usr/bin/env python3
"""Draws the two form-shadow templates, ACSHDA.png (active forms, 32 x 32) and ACSHDI.png
(inactive forms, 31 x 31), into this directory.

A template is a nine-slice picture: the form covers the rectangle inside the margins left 11,
top 7, right 11, bottom 11, and the margins hold a soft black shadow cast by the form from a
little below, so it is deepest under the bottom edge and faintest above the top one. Run it
again after changing a value below and commit the pictures.
"""

import math
import os
import struct
import zlib

LEFT, TOP, RIGHT, BOTTOM = 11, 7, 11, 11

TEMPLATES = {
    # name: (side, deepest alpha, spread of the soft edge in pixels, drop below the form)
    "ACSHDA.png": (32, 92, 3.6, 2.0),
    "ACSHDI.png": (31, 52, 3.0, 1.5),
}


def coverage(distance, spread):
    """How much shadow a point at 'distance' outside the casting rectangle receives."""
    if distance <= 0:
        return 1.0
    return math.exp(-(distance * distance) / (2.0 * spread * spread))


def shadow(side, depth, spread, drop):
    # The rectangle casting the shadow: the form's rectangle moved down by 'drop', a pixel
    # smaller on each side so the shadow reads as lying beneath the form.
    left, top = LEFT + 1.0, TOP + 1.0 + drop
    right, bottom = side - RIGHT - 1.0, side - BOTTOM - 1.0 + drop
    rows = []
    for y in range(side):
        row = bytearray()
        for x in range(side):
            cx, cy = x + 0.5, y + 0.5
            dx = max(left - cx, 0.0, cx - right)
            dy = max(top - cy, 0.0, cy - bottom)
            alpha = round(depth * coverage(dx, spread) * coverage(dy, spread))
            row += bytes((0, 0, 0, alpha))
        rows.append(bytes(row))
    return rows


def png(side, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + r for r in rows)
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, (side, depth, spread, drop) in TEMPLATES.items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(png(side, shadow(side, depth, spread, drop)))


if __name__ == "__main__":
    main()
