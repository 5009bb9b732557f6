#!/usr/bin/env python3
"""Draws the front end's pictures (lock, open-level house, diamond) into assets/pictures/.

Plain Python (zlib only): each picture is a set of shapes sampled 4x4 per pixel for smooth edges.
Run from the repository root: python3 scripts/make_frontend_pictures.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "pictures")
SS = 4  # samples per pixel side


def write_png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(size, layers):
    """layers: list of (inside(x, y) -> bool, (r, g, b, a) or shade(x, y) -> colour); x, y in 0..1, y down."""
    out = bytearray(size * size * 4)
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / size
                    y = (py + (sy + 0.5) / SS) / size
                    col = (0.0, 0.0, 0.0, 0.0)
                    for inside, colour in layers:
                        if inside(x, y):
                            c = colour(x, y) if callable(colour) else colour
                            a = c[3]
                            col = tuple(col[i] * (1 - a) + c[i] * a for i in range(3)) + (a + col[3] * (1 - a),)
                    # premultiplied accumulate
                    for i in range(3):
                        acc[i] += col[i] * col[3]
                    acc[3] += col[3]
            n = SS * SS
            a = acc[3] / n
            o = (py * size + px) * 4
            if a > 0:
                for i in range(3):
                    out[o + i] = max(0, min(255, round(acc[i] / acc[3] * 255)))
            out[o + 3] = max(0, min(255, round(a * 255)))
    return out


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def ring(cx, cy, r0, r1, upper_only=True):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        return r0 <= d <= r1 and (not upper_only or y <= cy)
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def poly(points):
    def inside(x, y):
        c = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def vshade(top, bottom, y0, y1):
    def shade(x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3)) + (1.0,)
    return shade


def lock():
    steel = (0.78, 0.8, 0.84, 1.0)
    return [
        (ring(0.5, 0.42, 0.17, 0.25), (0.25, 0.26, 0.3, 1.0)),
        (ring(0.5, 0.42, 0.185, 0.235), steel),
        (rect(0.265, 0.40, 0.315, 0.50), steel),
        (rect(0.685, 0.40, 0.735, 0.50), steel),
        (rrect(0.16, 0.44, 0.84, 0.90, 0.08), (0.45, 0.26, 0.05, 1.0)),
        (rrect(0.18, 0.46, 0.82, 0.88, 0.07), vshade((1.0, 0.84, 0.3), (0.86, 0.55, 0.1), 0.46, 0.88)),
        (circle(0.5, 0.62, 0.065), (0.3, 0.17, 0.04, 1.0)),
        (poly([(0.47, 0.64), (0.53, 0.64), (0.55, 0.78), (0.45, 0.78)]), (0.3, 0.17, 0.04, 1.0)),
    ]


def house():
    return [
        (poly([(0.5, 0.1), (0.92, 0.48), (0.08, 0.48)]), (0.62, 0.16, 0.14, 1.0)),
        (rect(0.68, 0.16, 0.78, 0.36), (0.5, 0.3, 0.22, 1.0)),
        (poly([(0.5, 0.1), (0.92, 0.48), (0.08, 0.48)]), (0.78, 0.22, 0.18, 1.0)),
        (rect(0.18, 0.46, 0.82, 0.9), vshade((1.0, 0.93, 0.75), (0.92, 0.8, 0.58), 0.46, 0.9)),
        (rrect(0.43, 0.62, 0.57, 0.9, 0.03), (0.45, 0.28, 0.14, 1.0)),
        (rect(0.25, 0.56, 0.37, 0.68), (0.35, 0.65, 0.95, 1.0)),
        (rect(0.63, 0.56, 0.75, 0.68), (0.35, 0.65, 0.95, 1.0)),
        (circle(0.54, 0.77, 0.012), (1.0, 0.85, 0.3, 1.0)),
    ]


def diamond():
    return [
        (poly([(0.2, 0.35), (0.35, 0.18), (0.65, 0.18), (0.8, 0.35), (0.5, 0.86)]), (0.1, 0.45, 0.75, 1.0)),
        (poly([(0.24, 0.36), (0.37, 0.21), (0.63, 0.21), (0.76, 0.36), (0.5, 0.8)]),
         vshade((0.65, 0.95, 1.0), (0.2, 0.6, 0.95), 0.2, 0.8)),
        (poly([(0.37, 0.21), (0.5, 0.36), (0.63, 0.21)]), (0.85, 1.0, 1.0, 0.8)),
        (poly([(0.24, 0.36), (0.76, 0.36), (0.5, 0.8)]), (0.15, 0.5, 0.9, 0.35)),
    ]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, layers in (("lock", lock()), ("level_open", house()), ("diamond", diamond())):
        size = 128
        write_png(os.path.join(OUT, name + ".png"), size, size, render(size, layers))
        print("wrote", os.path.join("assets", "pictures", name + ".png"))


if __name__ == "__main__":
    main()
