#!/usr/bin/env python3
"""Draws the demo's images (content/demo-resources/logo.png and content/demo/ui/atlas/*.png) from code, so
that they carry no one else's rights (they are the project's own, under its licence) and can be made again:

    python3 scripts/make-demo-images.py

Only the standard library is used (zlib for the PNG stream). Output is deterministic."""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0 … 255, y = 0 the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(max(0, min(255, int(round(c)))) for c in pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def stars(seed, count, width, height):
    out, s = [], seed
    for _ in range(count):
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        x = s % width
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        y = s % int(height * 0.6)
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x, y, 0.4 + (s % 100) / 160.0))
    return out


def night_sky(width, height, moon):
    top, bottom = (12, 18, 48), (58, 44, 96)
    field = {(x, y): b for x, y, b in stars(7, width * height // 180, width, height)}

    def pixel(x, y):
        c = mix(top, bottom, y / height)
        if (x, y) in field:
            c = mix(c, (255, 250, 230), field[(x, y)])
        if moon:
            # A crescent: a disc with a second, shifted disc taken away; a soft glow around it.
            cx, cy, r = width * 0.72, height * 0.3, height * 0.16
            d = math.hypot(x - cx, y - cy)
            glow = max(0.0, 1 - d / (r * 2.6)) ** 2 * 0.35
            c = mix(c, (255, 236, 180), glow)
            inside = 1 - smooth(r - 1, r + 1, d)
            cut = 1 - smooth(r - 1, r + 1, math.hypot(x - cx - r * 0.45, y - cy + r * 0.2))
            c = mix(c, (255, 240, 196), inside * (1 - cut))
        # Two ranges of hills, the nearer one darker.
        far = height * (0.72 + 0.05 * math.sin(x / width * 7.0) + 0.03 * math.sin(x / width * 17.0 + 1))
        near = height * (0.82 + 0.04 * math.sin(x / width * 5.0 + 2) + 0.02 * math.sin(x / width * 23.0))
        c = mix(c, (30, 26, 58), smooth(far - 0.7, far + 0.7, y))
        c = mix(c, (16, 14, 34), smooth(near - 0.7, near + 0.7, y))
        return (*c, 255)

    return pixel


def rounded_panel(size, radius, border, fill, edge, highlight):
    """A square panel with rounded corners and a border, for nine-slice drawing."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        # Distance to the rounded rectangle's edge (negative inside).
        qx = max(abs(px - size / 2) - (size / 2 - radius), 0)
        qy = max(abs(py - size / 2) - (size / 2 - radius), 0)
        outside = math.hypot(qx, qy) - radius
        alpha = 1 - smooth(-0.7, 0.7, outside)
        depth = -outside
        c = edge if depth < border else mix(fill, highlight, max(0.0, 1 - py / size) * 0.4)
        if border <= depth < border + 1.5:
            c = mix(edge, c, (depth - border) / 1.5)
        return (*c, 255 * alpha)
    return pixel


def smiley(size):
    """The chat's emoticon: a yellow face with a dark rim, two eyes and a smile, soft edges."""
    c = size / 2.0
    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        d = math.hypot(dx, dy)
        r = c - 1.0
        alpha = 1.0 - smooth(r - 0.8, r + 0.2, d)
        col = mix((255, 214, 64), (120, 70, 10), smooth(r - 2.6, r - 1.4, d))
        for ex in (-0.32, 0.32):  # the eyes
            e = math.hypot(dx - ex * c, (dy + 0.22 * c) * 0.7)
            col = mix(col, (70, 40, 10), 1.0 - smooth(0.09 * c, 0.09 * c + 1.0, e))
        # The smile: a ring segment below the centre.
        m = abs(math.hypot(dx, dy + 0.05 * c) - 0.55 * c)
        if dy > 0.12 * c:
            col = mix(col, (70, 40, 10), 1.0 - smooth(0.06 * c, 0.06 * c + 1.0, m))
        return (*col, 255 * alpha)
    return pixel


def main():
    write_png(os.path.join(ROOT, "content/demo-resources/logo.png"), 320, 180, night_sky(320, 180, True))
    atlas = os.path.join(ROOT, "content/demo/ui/atlas")
    write_png(os.path.join(atlas, "panel.png"), 48, 48,
              rounded_panel(48, 12, 3, (34, 40, 78), (214, 178, 96), (90, 100, 160)))
    write_png(os.path.join(atlas, "bar.png"), 16, 16,
              rounded_panel(16, 6, 1, (214, 178, 96), (120, 90, 40), (255, 236, 170)))
    write_png(os.path.join(atlas, "smile.png"), 32, 32, smiley(32))


if __name__ == "__main__":
    main()
