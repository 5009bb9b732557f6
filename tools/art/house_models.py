"""The house's furniture and fittings: assets/models/house/*.glb.

Run: blender -b --factory-startup -P tools/art/house_models.py [-- OUT_DIR]
Sizes follow tools/make_house.py (the colliders there keep their boxes; these models are what a
player sees). Each model stands on z = 0, its front towards Blender's -Y (the scenes' +Z).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import phart  # noqa: E402
from phart import Model, rgb, shade  # noqa: E402

WOOD = rgb(0.55, 0.38, 0.24)
DARK_WOOD = rgb(0.36, 0.24, 0.16)
METAL = rgb(0.72, 0.73, 0.75)
BLACK = rgb(0.08, 0.08, 0.09)
WHITE = rgb(0.95, 0.95, 0.93)
CERAMIC = rgb(0.96, 0.97, 0.98)
BOOKS = [rgb(0.7, 0.2, 0.2), rgb(0.2, 0.4, 0.7), rgb(0.85, 0.75, 0.3), rgb(0.25, 0.55, 0.3),
         rgb(0.55, 0.3, 0.55), rgb(0.9, 0.55, 0.25), rgb(0.3, 0.3, 0.35)]


def legs(m, w, d, h, inset, radius, color, taper=0.7):
    for sx in (-1, 1):
        for sy in (-1, 1):
            m.cyl(radius, h, (sx * (w / 2 - inset), sy * (d / 2 - inset), h / 2), color, n=10,
                  radius2=radius * taper)


def sofa(name, color, w=2.0, d=0.9):
    m = Model(name).against("floor")
    c = rgb(*color)
    dark = shade(c, 0.82)
    light = shade(c, 1.12)
    legs(m, w - 0.1, d - 0.1, 0.09, 0.05, 0.03, DARK_WOOD)
    m.box((w - 0.06, d - 0.04, 0.24), (0, 0, 0.09 + 0.12), dark, r=0.04)
    # seat cushions, a little gap between them
    n = 2 if w > 1.2 else 1
    inner = w - 0.38
    cw = inner / n
    for i in range(n):
        x = -inner / 2 + cw * (i + 0.5)
        m.box((cw - 0.02, d - 0.26, 0.15), (x, -0.08, 0.33 + 0.075), light, r=0.05, seg=3)
    # back and its cushions
    m.box((w - 0.06, 0.2, 0.5), (0, d / 2 - 0.12, 0.33 + 0.25), dark, r=0.06, seg=3)
    for i in range(n):
        x = -inner / 2 + cw * (i + 0.5)
        m.box((cw - 0.03, 0.16, 0.38), (x, d / 2 - 0.28, 0.45 + 0.19), c, r=0.06, seg=3, rot=(-10, 0, 0))
    # arms
    for sx in (-1, 1):
        m.box((0.19, d - 0.02, 0.36), (sx * (w / 2 - 0.1), 0.0, 0.33 + 0.18 - 0.06), dark, r=0.07, seg=3)
    m.export(f"house/{name}.glb")


def table(name, w, d, h, color=WOOD, leg_color=None):
    m = Model(name).against("floor")
    top = 0.045
    m.box((w, d, top), (0, 0, h - top / 2), rgb(*color[:3]) if len(color) == 4 else color, r=0.012, seg=2)
    m.box((w - 0.12, d - 0.12, 0.07), (0, 0, h - top - 0.035), shade(color, 0.85), r=0.005, seg=1)
    legs(m, w, d, h - top, 0.07, 0.028, leg_color or shade(color, 0.9), taper=0.75)
    m.export(f"house/{name}.glb")


def chair(name, color=rgb(0.5, 0.34, 0.2)):
    m = Model(name).against("floor")
    seat = 0.45
    m.box((0.45, 0.45, 0.05), (0, 0, seat - 0.025), color, r=0.015)
    m.box((0.42, 0.42, 0.04), (0, 0, seat + 0.01), rgb(0.75, 0.68, 0.55), r=0.015, seg=2)  # pad
    for sx in (-1, 1):
        for sy in (-1, 1):
            h = seat - 0.05 if sy < 0 else 0.95
            m.box((0.04, 0.04, h), (sx * 0.19, sy * 0.19, h / 2), shade(color, 0.9), r=0.008, seg=1)
    for k in range(3):  # back slats
        m.box((0.34, 0.02, 0.06), (0, 0.19, 0.62 + k * 0.12), color, r=0.008, seg=1)
    m.box((0.42, 0.03, 0.07), (0, 0.19, 0.92), color, r=0.012)
    m.export(f"house/{name}.glb")


def shelf(name, w=1.0, h=1.8, d=0.35):
    m = Model(name).against("floor").against("wall", d / 2)
    t = 0.03
    for sx in (-1, 1):
        m.box((t, d, h), (sx * (w / 2 - t / 2), 0, h / 2), WOOD, r=0.006, seg=1)
    m.box((w, 0.012, h), (0, d / 2 - 0.006, h / 2), DARK_WOOD, r=0.0)
    levels = 4 if h > 1.7 else 3
    step = (h - 0.08) / levels
    for i in range(levels + 1):
        z = 0.06 + i * step if i < levels else h - t / 2
        m.box((w - 2 * t, d - 0.01, t), (0, 0, z), WOOD, r=0.004, seg=1)
    m.box((w, 0.02, 0.06), (0, -d / 2 + 0.01, 0.03), DARK_WOOD, r=0.004, seg=1)  # plinth
    for i in range(levels):
        z0 = 0.06 + i * step + t / 2
        x = -w / 2 + t + 0.02
        k = 0
        while True:
            bw = 0.05 + 0.03 * ((k * 7 + i * 3) % 4) / 3.0  # thick books: fewer triangles
            bh = step * (0.62 + 0.22 * ((k * 5 + i) % 3) / 2.0)
            if x + bw > w / 2 - t - 0.04 - (0.12 if (i % 2) else 0):
                break
            lean = -12 if (k + i) % 9 == 8 else 0
            m.box((bw, d * 0.72, bh), (x + bw / 2, -0.02, z0 + bh / 2), BOOKS[(k * 3 + i * 2) % len(BOOKS)],
                  r=0.0, rot=(0, lean, 0))
            x += bw + 0.003
            k += 1
        if i % 2:  # a small vase on every other shelf
            m.lathe([(0.0, 0), (0.035, 0.0), (0.045, 0.05), (0.025, 0.11), (0.03, 0.14)],
                    (w / 2 - t - 0.08, -0.02, z0), rgb(0.3, 0.55, 0.6), n=12)
    m.export(f"house/{name}.glb")


def bed(name):
    m = Model(name).against("floor")
    frame = DARK_WOOD
    m.box((1.6, 2.02, 0.26), (0, 0.04, 0.08 + 0.13), frame, r=0.02)
    legs(m, 1.56, 2.0, 0.08, 0.05, 0.03, frame, taper=1.0)
    m.box((1.5, 1.92, 0.2), (0, 0.02, 0.34 + 0.1), rgb(0.95, 0.95, 0.92), r=0.06, seg=3)
    # blanket over the foot end, hanging over the sides
    m.box((1.58, 1.3, 0.05), (0, -0.33, 0.555), rgb(0.35, 0.5, 0.75), r=0.02, seg=2)
    for sx in (-1, 1):
        m.box((0.04, 1.3, 0.22), (sx * 0.77, -0.33, 0.46), rgb(0.32, 0.46, 0.7), r=0.015, seg=2)
    m.box((0.5, 0.32, 0.13), (-0.3, 0.75, 0.6), WHITE, r=0.06, seg=3)
    m.box((0.5, 0.32, 0.13), (0.3, 0.75, 0.6), WHITE, r=0.06, seg=3)
    # headboard (at +Y, the back) with a top rail
    m.box((1.64, 0.07, 1.1), (0, 1.03, 0.55), frame, r=0.02)
    m.box((1.7, 0.1, 0.06), (0, 1.03, 1.13), shade(frame, 1.15), r=0.025)
    m.export(f"house/{name}.glb")


def counter(name, w):
    m = Model(name).against("floor").against("wall", 0.3)
    base = rgb(0.92, 0.92, 0.9)
    m.box((w - 0.04, 0.52, 0.1), (0, 0.02, 0.05), rgb(0.3, 0.3, 0.32), r=0.005, seg=1)  # toe kick
    doors = max(1, int(round(w / 0.6)))
    dw = w / doors
    m.box((w, 0.56, 0.78), (0, 0.02, 0.1 + 0.39), shade(base, 0.92), r=0.004, seg=1)
    for i in range(doors):
        x = -w / 2 + dw * (i + 0.5)
        m.box((dw - 0.012, 0.02, 0.5), (x, -0.27, 0.1 + 0.25 + 0.005), base, r=0.006, seg=1)
        m.box((dw - 0.012, 0.02, 0.16), (x, -0.27, 0.1 + 0.5 + 0.1 + 0.02), base, r=0.006, seg=1)
        m.box((0.12, 0.02, 0.015), (x, -0.285, 0.1 + 0.69), METAL, r=0.005, seg=1)
    m.box((w + 0.02, 0.62, 0.04), (0, 0, 0.9), rgb(0.25, 0.25, 0.27), r=0.008, seg=2)
    m.export(f"house/{name}.glb")


def kitchen_sink(name):
    m = Model(name)
    m.box((0.6, 0.4, 0.02), (0, 0, 0.01), METAL, r=0.01, seg=2)
    m.box((0.5, 0.3, 0.012), (0, 0, 0.022), shade(METAL, 0.6), r=0.03, seg=2)
    m.tube([(0, 0.17, 0.02), (0, 0.17, 0.28), (0, 0.06, 0.32)], [0.015, 0.015, 0.012], METAL, n=8)
    m.export(f"house/{name}.glb")


def oven(name):
    m = Model(name).against("floor")
    body = rgb(0.75, 0.75, 0.78)
    m.box((0.62, 0.62, 0.9), (0, 0, 0.45), body, r=0.01, seg=2)
    m.box((0.5, 0.02, 0.42), (0, -0.315, 0.4), rgb(0.1, 0.1, 0.12), r=0.015, seg=2)
    m.box((0.4, 0.01, 0.28), (0, -0.327, 0.4), rgb(0.25, 0.18, 0.1), r=0.01, seg=1)  # window
    m.tube([(-0.2, -0.33, 0.66), (-0.2, -0.37, 0.66), (0.2, -0.37, 0.66), (0.2, -0.33, 0.66)],
           [0.01] * 4, METAL, n=8)
    for k in range(4):
        m.cyl(0.02, 0.03, (-0.21 + k * 0.14, -0.325, 0.8), BLACK, n=10, rot=(90, 0, 0))
    m.box((0.6, 0.6, 0.01), (0, 0, 0.905), BLACK, r=0.0)
    for (x, y) in ((-0.15, -0.14), (0.15, -0.14), (-0.15, 0.14), (0.15, 0.14)):
        m.cyl(0.09, 0.012, (x, y, 0.914), rgb(0.18, 0.18, 0.2), n=16)
        m.cyl(0.05, 0.014, (x, y, 0.915), rgb(0.3, 0.3, 0.32), n=12)
    m.export(f"house/{name}.glb")


def fridge(name):
    m = Model(name).against("floor").against("wall", 0.35)
    body = rgb(0.9, 0.92, 0.94)
    m.box((0.7, 0.68, 1.88), (0, 0.01, 0.95), body, r=0.04, seg=3)
    m.box((0.68, 0.03, 1.2), (0, -0.34, 0.62), body, r=0.02, seg=2)
    m.box((0.68, 0.03, 0.64), (0, -0.34, 1.56), body, r=0.02, seg=2)
    for z0, z1 in ((0.75, 1.1), (1.3, 1.6)):
        m.tube([(0.28, -0.36, z0), (0.28, -0.39, z0 + 0.03), (0.28, -0.39, z1 - 0.03), (0.28, -0.36, z1)],
               [0.012] * 4, METAL, n=8)
    m.export(f"house/{name}.glb")


def tv_stand(name):
    m = Model(name).against("floor").against("wall", 0.225)
    m.box((1.8, 0.45, 0.46), (0, 0, 0.04 + 0.23), DARK_WOOD, r=0.015)
    legs(m, 1.7, 0.4, 0.04, 0.04, 0.02, BLACK, taper=1.0)
    for x in (-0.6, 0.0, 0.6):
        m.box((0.56, 0.02, 0.36), (x, -0.225, 0.27), shade(DARK_WOOD, 1.2), r=0.006, seg=1)
        m.box((0.1, 0.02, 0.015), (x, -0.24, 0.4), METAL, r=0.005, seg=1)
    m.export(f"house/{name}.glb")


def tv(name):
    m = Model(name)
    m.box((1.4, 0.05, 0.76), (0, 0.0, 0.45), rgb(0.06, 0.06, 0.07), r=0.012, seg=2)
    m.box((1.34, 0.01, 0.7), (0, -0.026, 0.45), rgb(0.1, 0.12, 0.16), r=0.0)
    m.box((0.3, 0.2, 0.015), (0, 0.02, 0.0075), rgb(0.06, 0.06, 0.07), r=0.005, seg=1)
    m.box((0.06, 0.03, 0.1), (0, 0.02, 0.06), rgb(0.06, 0.06, 0.07), r=0.005, seg=1)
    m.export(f"house/{name}.glb")


def floor_lamp(name):
    m = Model(name).against("floor")
    m.cyl(0.16, 0.03, (0, 0, 0.015), rgb(0.2, 0.2, 0.22), n=20, r=0.01, seg=2)
    m.cyl(0.012, 1.45, (0, 0, 0.03 + 0.725), rgb(0.25, 0.25, 0.27), n=8)
    m.lathe([(0.12, 1.38), (0.21, 1.38), (0.15, 1.72), (0.1, 1.72)], (0, 0, 0), rgb(0.98, 0.92, 0.7),
            n=24, close=False)
    m.lathe([(0.1, 1.72), (0.15, 1.72), (0.21, 1.38), (0.12, 1.38)], (0, 0, 0), rgb(1.0, 0.95, 0.78),
            n=24, close=False)  # the inside, lit
    m.sphere(0.05, (0, 0, 1.5), rgb(1.0, 0.98, 0.85), seg=10, rings=6)
    m.export(f"house/{name}.glb")


def ceiling_lamp(name):
    """Hangs from z = 0 down (the ceiling at its origin)."""
    m = Model(name)
    m.cyl(0.07, 0.03, (0, 0, -0.015), WHITE, n=16)
    m.cyl(0.006, 0.5, (0, 0, -0.28), BLACK, n=6)
    m.lathe([(0.04, -0.5), (0.06, -0.55), (0.22, -0.72), (0.24, -0.74)], (0, 0, 0), rgb(0.95, 0.9, 0.78),
            n=24, close=False)
    m.lathe([(0.24, -0.74), (0.22, -0.72), (0.06, -0.55), (0.04, -0.5)], (0, 0, 0), rgb(1.0, 0.97, 0.85),
            n=24, close=False)
    m.sphere(0.06, (0, 0, -0.66), rgb(1.0, 0.98, 0.88), seg=10, rings=6)
    m.export(f"house/{name}.glb")


def plant(name):
    m = Model(name).against("floor")
    m.lathe([(0.0, 0.0), (0.13, 0.0), (0.17, 0.36), (0.19, 0.38), (0.19, 0.41), (0.16, 0.41), (0.0, 0.38)],
            (0, 0, 0), rgb(0.62, 0.35, 0.24), n=20)
    m.cyl(0.15, 0.01, (0, 0, 0.385), rgb(0.28, 0.2, 0.14), n=16)
    leaf = rgb(0.2, 0.5, 0.22)
    for k in range(8):
        a = k * 2.399  # golden angle
        reach = 0.12 + 0.05 * ((k * 5) % 3)  # the leaves stay within 0.36 m of the stem (walls)
        up = 0.55 + 0.35 * ((k * 7) % 4) / 3.0
        tip = (math.cos(a) * reach * 1.2, math.sin(a) * reach * 1.2, 0.38 + up)
        mid = (math.cos(a) * reach * 0.6, math.sin(a) * reach * 0.6, 0.38 + up * 0.8)
        m.tube([(0, 0, 0.38), mid, tip], [0.012, 0.01, 0.006], shade(leaf, 0.8), n=5)
        m.sphere(0.08, tip, shade(leaf, 0.9 + 0.1 * (k % 3)), seg=7, rings=4, scale=(1.3, 1.3, 0.45),
                 rot=(0, 0, math.degrees(a)))
    m.export(f"house/{name}.glb")


def coat_rack(name):
    m = Model(name).against("floor")
    m.cyl(0.14, 0.03, (0, 0, 0.015), DARK_WOOD, n=16, r=0.01)
    m.cyl(0.022, 1.75, (0, 0, 0.9), DARK_WOOD, n=10)
    m.sphere(0.035, (0, 0, 1.79), DARK_WOOD, seg=10, rings=6)
    for k in range(4):
        a = k * math.pi / 2 + 0.4
        m.tube([(0, 0, 1.6), (math.cos(a) * 0.12, math.sin(a) * 0.12, 1.68), (math.cos(a) * 0.15, math.sin(a) * 0.15, 1.74)],
               [0.012, 0.011, 0.01], DARK_WOOD, n=6)
    m.lathe([(0.0, 1.05), (0.12, 1.1), (0.16, 1.35), (0.12, 1.62), (0.0, 1.64)], (0.05, -0.06, 0),
            rgb(0.6, 0.45, 0.3), n=12)  # a coat
    m.export(f"house/{name}.glb")


def car(name):
    m = Model(name).against("floor")
    red = rgb(0.7, 0.15, 0.12)
    glass = rgb(0.2, 0.28, 0.35)
    m.box((1.9, 4.1, 0.6), (0, 0, 0.65), red, r=0.12, seg=3)
    m.box((1.7, 2.2, 0.55), (0, 0.25, 1.2), red, r=0.16, seg=3)
    m.box((1.72, 2.0, 0.4), (0, 0.25, 1.2), glass, r=0.12, seg=2)
    m.box((1.6, 2.22, 0.05), (0, 0.25, 1.47), red, r=0.02, seg=1)
    for sx in (-1, 1):
        for sy in (-1, 1):
            m.cyl(0.33, 0.24, (sx * 0.86, sy * 1.35, 0.33), rgb(0.1, 0.1, 0.1), n=14, r=0.05, seg=1, rot=(0, 90, 0))
            m.cyl(0.18, 0.25, (sx * 0.87, sy * 1.35, 0.33), METAL, n=10, rot=(0, 90, 0))
        m.box((0.3, 0.05, 0.12), (sx * 0.62, -2.04, 0.72), rgb(1.0, 0.95, 0.75), r=0.03, seg=2)  # lamps
        m.box((0.3, 0.05, 0.1), (sx * 0.62, 2.04, 0.75), rgb(0.85, 0.1, 0.1), r=0.03, seg=2)
    m.box((1.9, 0.12, 0.14), (0, -2.07, 0.45), BLACK, r=0.04, seg=2)
    m.box((1.9, 0.12, 0.14), (0, 2.07, 0.45), BLACK, r=0.04, seg=2)
    m.export(f"house/{name}.glb")


def workbench(name):
    m = Model(name).against("floor").against("wall", 0.3)
    m.box((1.2, 0.6, 0.06), (0, 0, 0.87), WOOD, r=0.01)
    legs(m, 1.2, 0.6, 0.84, 0.05, 0.03, DARK_WOOD, taper=1.0)
    m.box((1.1, 0.5, 0.03), (0, 0, 0.2), DARK_WOOD, r=0.005, seg=1)
    m.box((0.35, 0.22, 0.16), (-0.3, 0.05, 0.3), rgb(0.8, 0.2, 0.15), r=0.015, seg=2)  # tool box
    m.cyl(0.06, 0.12, (0.35, 0.0, 0.96), rgb(0.3, 0.45, 0.7), n=12)  # a paint tin
    m.export(f"house/{name}.glb")


def drawer_chest(name, w=0.6, d=0.9, h=1.0, color=rgb(0.35, 0.4, 0.45)):
    m = Model(name).against("floor")
    m.box((w, d, h), (0, 0, h / 2), color, r=0.015)
    n = 4
    for i in range(n):
        z = 0.08 + (h - 0.12) * (i + 0.5) / n
        m.box((0.02, d - 0.08, (h - 0.16) / n - 0.02), (-w / 2 - 0.005, 0, z), shade(color, 1.12), r=0.006, seg=1)
        m.box((0.02, 0.16, 0.025), (-w / 2 - 0.02, 0, z), METAL, r=0.008, seg=1)
    m.export(f"house/{name}.glb")


def tool_board(name):
    m = Model(name).against("wall", 0.025)
    m.box((1.4, 0.04, 1.0), (0, 0, 0.5), rgb(0.62, 0.5, 0.35), r=0.006, seg=1)
    m.tube([(-0.5, -0.03, 0.75), (-0.5, -0.03, 0.35)], [0.015, 0.015], rgb(0.8, 0.2, 0.15), n=8)  # screwdriver
    m.box((0.06, 0.03, 0.3), (-0.25, -0.04, 0.55), DARK_WOOD, r=0.01, seg=1)  # hammer
    m.box((0.18, 0.04, 0.06), (-0.25, -0.045, 0.72), METAL, r=0.01, seg=1)
    m.tube([(0.1, -0.03, 0.8), (0.1, -0.03, 0.3)], [0.012, 0.012], METAL, n=6)  # wrench
    m.tube([(0.45, -0.04, 0.5), (0.5, -0.04, 0.7), (0.35, -0.04, 0.75), (0.3, -0.04, 0.55), (0.45, -0.04, 0.5)],
           [0.015] * 5, rgb(0.9, 0.75, 0.2), n=6)  # a coil of hose
    m.export(f"house/{name}.glb")


def washer(name, color=rgb(0.95, 0.95, 0.97), dryer=False):
    m = Model(name).against("floor")
    m.box((0.65, 0.65, 0.9), (0, 0, 0.45), color, r=0.03, seg=2)
    m.box((0.6, 0.02, 0.12), (0, -0.33, 0.8), shade(color, 0.9), r=0.01, seg=1)
    m.cyl(0.025, 0.03, (0.2, -0.34, 0.8), rgb(0.3, 0.3, 0.35), n=12, rot=(90, 0, 0))
    m.cyl(0.21, 0.03, (0, -0.33, 0.42), rgb(0.6, 0.62, 0.66), n=24, r=0.01, rot=(90, 0, 0))
    m.cyl(0.16, 0.03, (0, -0.34, 0.42), rgb(0.2, 0.28, 0.35) if not dryer else rgb(0.3, 0.3, 0.32), n=24,
          rot=(90, 0, 0))
    m.export(f"house/{name}.glb")


def basket(name):
    m = Model(name).against("floor")
    m.lathe([(0.0, 0.0), (0.22, 0.0), (0.28, 0.48), (0.29, 0.5), (0.26, 0.5), (0.2, 0.03), (0.0, 0.03)],
            (0, 0, 0), rgb(0.7, 0.6, 0.4), n=20, scale=(1.0, 0.78, 1.0))
    for k in range(3):
        m.sphere(0.12, (-0.1 + k * 0.1, 0.02 * k, 0.42), [rgb(0.9, 0.9, 0.95), rgb(0.4, 0.5, 0.8), rgb(0.85, 0.4, 0.4)][k],
                 seg=8, rings=5, scale=(1.2, 0.9, 0.5))
    m.export(f"house/{name}.glb")


def wardrobe(name):
    m = Model(name).against("floor")
    w, d, h = 0.6, 1.6, 2.0  # deep along Y as placed (its doors face -X)
    m.box((w, d, h - 0.06), (0, 0, 0.06 + (h - 0.06) / 2), WOOD, r=0.015)
    m.box((w + 0.04, d + 0.04, 0.04), (0, 0, h - 0.02), DARK_WOOD, r=0.01)
    m.box((w - 0.04, d - 0.04, 0.06), (0, 0, 0.03), DARK_WOOD, r=0.005, seg=1)
    for sy in (-1, 1):
        m.box((0.02, d / 2 - 0.03, h - 0.16), (-w / 2 - 0.005, sy * d / 4, 0.06 + (h - 0.1) / 2), shade(WOOD, 1.1),
              r=0.008, seg=1)
        m.cyl(0.012, 0.25, (-w / 2 - 0.03, sy * 0.05, 1.05), METAL, n=8)
    m.export(f"house/{name}.glb")


def toy_box(name):
    m = Model(name).against("floor")
    blue = rgb(0.3, 0.55, 0.8)
    m.box((0.8, 0.5, 0.52), (0, 0, 0.26), blue, r=0.03, seg=2)
    m.box((0.84, 0.54, 0.08), (0, 0, 0.56), rgb(0.95, 0.75, 0.2), r=0.03, seg=2)
    for k, c in enumerate((rgb(0.9, 0.3, 0.3), rgb(0.3, 0.75, 0.35), rgb(0.95, 0.95, 0.95))):
        m.box((0.1, 0.02, 0.1), (-0.25 + k * 0.25, -0.255, 0.28), c, r=0.02, seg=1, rot=(0, 45, 0))
    m.sphere(0.08, (0.2, 0.05, 0.68), rgb(0.9, 0.3, 0.3), seg=12, rings=8)  # a ball on the lid
    m.export(f"house/{name}.glb")


def safe(name):
    m = Model(name).against("floor")
    c = rgb(0.25, 0.27, 0.3)
    m.box((0.7, 0.6, 0.8), (0, 0, 0.4), c, r=0.03, seg=2)
    m.box((0.6, 0.02, 0.7), (0, -0.305, 0.4), shade(c, 1.15), r=0.015, seg=1)
    m.cyl(0.07, 0.03, (0.05, -0.32, 0.45), METAL, n=20, r=0.008, rot=(90, 0, 0))
    m.box((0.18, 0.03, 0.03), (0.05, -0.335, 0.25), METAL, r=0.01, seg=1)
    for z in (0.2, 0.6):
        m.cyl(0.02, 0.08, (-0.3, -0.3, z), METAL, n=8)
    m.export(f"house/{name}.glb")


def painting(name):
    m = Model(name).against("wall", 0.02)
    gold = rgb(0.7, 0.55, 0.25)
    m.box((1.2, 0.04, 0.8), (0, 0, 0.4), gold, r=0.012, seg=2)
    m.box((1.08, 0.01, 0.68), (0, -0.02, 0.4), rgb(0.55, 0.75, 0.9), r=0.0)  # sky
    m.quad([(-0.54, -0.026, 0.06), (0.54, -0.026, 0.06), (0.54, -0.026, 0.3), (0.15, -0.026, 0.42), (-0.2, -0.026, 0.3),
            (-0.54, -0.026, 0.36)], rgb(0.35, 0.55, 0.3))  # hills
    m.cyl(0.07, 0.01, (0.3, -0.027, 0.6), rgb(0.98, 0.85, 0.4), n=16, rot=(90, 0, 0))  # sun
    m.export(f"house/{name}.glb")


def tub(name):
    m = Model(name).against("floor")
    m.box((1.7, 0.8, 0.56), (0, 0, 0.28), CERAMIC, r=0.07, seg=3)
    m.box((1.54, 0.64, 0.04), (0, 0, 0.55), rgb(0.7, 0.82, 0.9), r=0.15, seg=3)  # water
    m.tube([(0.72, 0.34, 0.56), (0.72, 0.34, 0.7), (0.62, 0.34, 0.72)], [0.015, 0.015, 0.012], METAL, n=8)
    m.export(f"house/{name}.glb")


def basin(name):
    m = Model(name).against("wall", 0.225)
    m.lathe([(0.0, 0.0), (0.1, 0.0), (0.22, 0.08), (0.23, 0.11), (0.19, 0.11), (0.08, 0.03), (0.0, 0.03)],
            (0, 0, 0.72), CERAMIC, n=24, scale=(1.1, 0.95, 1.0))
    m.cyl(0.05, 0.7, (0, 0.1, 0.36), CERAMIC, n=12, radius2=0.07)
    m.tube([(0, 0.2, 0.83), (0, 0.2, 0.93), (0, 0.1, 0.95)], [0.014, 0.014, 0.011], METAL, n=8)
    m.box((0.5, 0.02, 0.6), (0, 0.215, 1.3), rgb(0.75, 0.85, 0.92), r=0.01, seg=1)  # mirror
    m.export(f"house/{name}.glb")


def toilet(name):
    m = Model(name).against("floor")
    m.lathe([(0.0, 0.0), (0.12, 0.0), (0.1, 0.2), (0.18, 0.36), (0.2, 0.4), (0.0, 0.4)], (0, -0.05, 0), CERAMIC,
            n=20, scale=(1.0, 1.3, 1.0))
    m.box((0.4, 0.2, 0.38), (0, 0.22, 0.55), CERAMIC, r=0.04, seg=3)
    m.box((0.36, 0.42, 0.03), (0, -0.07, 0.415), rgb(0.92, 0.92, 0.94), r=0.06, seg=2)
    m.box((0.08, 0.03, 0.02), (0.12, 0.11, 0.7), METAL, r=0.008, seg=1)
    m.export(f"house/{name}.glb")


def door_leaf(name, w=1.0, h=2.1, color=rgb(0.5, 0.33, 0.2)):
    """A panelled door leaf hinged at x = 0, reaching to +X, centred on y = 0."""
    m = Model(name)
    m.box((w, 0.045, h), (w / 2, 0, h / 2), color, r=0.008, seg=1)
    for sy in (-1, 1):
        for (z0, z1) in ((0.15, 0.95), (1.1, 1.95)):
            m.box((w - 0.3, 0.012, z1 - z0), (w / 2, sy * 0.026, (z0 + z1) / 2), shade(color, 1.1), r=0.004, seg=1)
        m.sphere(0.035, (w - 0.12, sy * 0.06, 1.0), rgb(0.85, 0.75, 0.3), seg=10, rings=6)
        m.cyl(0.008, 0.04, (w - 0.12, sy * 0.035, 1.0), rgb(0.85, 0.75, 0.3), n=6, rot=(90, 0, 0))
    m.export(f"house/{name}.glb")


def door_frame(name, w, h=2.15, wall=0.2):
    """Casing round a door gap `w` wide: stands on z = 0, centred on x and on the wall (y)."""
    m = Model(name)
    c = rgb(0.96, 0.95, 0.92)
    t = 0.07
    for sx in (-1, 1):
        for sy in (-1, 1):
            m.box((t, 0.02, h + t / 2), (sx * (w / 2 + t / 2), sy * (wall / 2 + 0.01), (h + t / 2) / 2), c, r=0.006, seg=1)
        m.box((0.02, wall, h), (sx * (w / 2 - 0.01), 0, h / 2), c, r=0.0)
    # The head casing stands 3 cm proud with its top edges chamfered: a flat 2-cm top seen from
    # the play camera is thinner than a pixel and drew as a dotted light line.
    for sy in (-1, 1):
        m.box((w + 2 * t, 0.03, t), (0, sy * (wall / 2 + 0.015), h + t / 2), c, r=0.013, seg=1, top_only=True)
    m.box((w, wall, 0.02), (0, 0, h - 0.01), c, r=0.0)
    m.export(f"house/{name}.glb")


def window(name, w=1.4, h=1.2):
    """A window on the inside face of a wall (y = 0, the room towards -Y), its sill at z = 0: frame,
    sashes, curtains, and the garden seen through it painted on the pane (sky, a hedge, the lawn,
    a tree), so a solid wall shows a view without a hole cut in it."""
    m = Model(name).against("wall", 0.0)
    c = rgb(0.97, 0.97, 0.95)
    t, d = 0.06, 0.07
    y = -0.002  # the pane, just off the wall
    sky_top, sky_low = rgb(0.45, 0.65, 0.9), rgb(0.78, 0.88, 0.97)
    x0, x1, z0, z1 = -w / 2 + t, w / 2 - t, t, h - t
    horizon = z0 + (z1 - z0) * 0.32
    m.quad([(x0, y, horizon), (x1, y, horizon), (x1, y, z1), (x0, y, z1)], sky_top)
    m.quad([(x0, y - 0.0005, horizon), (x1, y - 0.0005, horizon), (x1, y - 0.0005, horizon + 0.25),
            (x0, y - 0.0005, horizon + 0.25)], sky_low)
    hedge = [(x0, y - 0.001, horizon - 0.02)]
    for i in range(9):
        x = x0 + (x1 - x0) * i / 8
        hedge.append((x, y - 0.001, horizon + 0.1 + 0.04 * math.sin(i * 1.7)))
    hedge.append((x1, y - 0.001, horizon - 0.02))
    m.quad(hedge[::-1], rgb(0.2, 0.42, 0.22))
    m.quad([(x0, y - 0.0015, z0), (x1, y - 0.0015, z0), (x1, y - 0.0015, horizon), (x0, y - 0.0015, horizon)],
           rgb(0.42, 0.66, 0.3))
    m.quad([(0.25, y - 0.002, horizon - 0.05), (0.29, y - 0.002, horizon - 0.05), (0.29, y - 0.002, horizon + 0.3),
            (0.25, y - 0.002, horizon + 0.3)], rgb(0.4, 0.28, 0.18))  # tree trunk
    crown = [(0.27 + 0.2 * math.cos(2 * math.pi * k / 12), y - 0.0025, horizon + 0.42 + 0.17 * math.sin(2 * math.pi * k / 12))
             for k in range(12)]
    m.quad(crown, rgb(0.25, 0.52, 0.25))
    # frame, sashes and sill
    for sx in (-1, 1):
        m.box((t, d, h), (sx * (w / 2 - t / 2), -d / 2, h / 2), c, r=0.006, seg=1)
    m.box((w, d, t), (0, -d / 2, h - t / 2), c, r=0.006, seg=1)
    m.box((w, d, t), (0, -d / 2, t / 2), c, r=0.006, seg=1)
    m.box((0.04, 0.04, h - 2 * t), (0, -0.02, h / 2), c, r=0.005, seg=1)
    m.box((w - 2 * t, 0.04, 0.04), (0, -0.02, h * 0.62), c, r=0.005, seg=1)
    m.box((w + 0.16, 0.16, 0.04), (0, -0.08, 0.0), c, r=0.01, seg=2)
    for sx in (-1, 1):  # curtains gathered at the sides
        m.box((0.24, 0.08, h + 0.4), (sx * (w / 2 + 0.12), -0.1, h / 2 + 0.05), rgb(0.8, 0.45, 0.35), r=0.04, seg=2)
    m.cyl(0.015, w + 0.8, (0, -0.1, h + 0.28), rgb(0.4, 0.3, 0.2), n=8, rot=(0, 90, 0))
    m.export(f"house/{name}.glb")


def skirting_unit(name):
    """One metre of skirting board, x from 0 to 1, its back on y = 0 (the wall) facing -Y."""
    m = Model(name)
    m.box((1.0, 0.018, 0.1), (0.5, -0.009, 0.05), WHITE, r=0.0)
    m.box((1.0, 0.012, 0.012), (0.5, -0.016, 0.1), WHITE, r=0.005, seg=1)
    m.export(f"house/{name}.glb", ao=0.0)


def garden_shed(name, w=2.2, d=1.4, h=1.8):
    """A wooden garden shed open at the front (-Y): plank walls, a pitched felt roof, sacks and a
    watering can inside."""
    m = Model(name).against("floor")
    wood = rgb(0.52, 0.37, 0.23)
    t = 0.05
    m.box((t, d, h), (-w / 2 + t / 2, 0, h / 2), wood, r=0.0)
    m.box((t, d, h), (w / 2 - t / 2, 0, h / 2), wood, r=0.0)
    m.box((w, t, h), (0, d / 2 - t / 2, h / 2), shade(wood, 0.9), r=0.0)
    for sx in (-1, 1):  # the front posts and the planks' lines on the sides
        m.box((0.08, 0.08, h + 0.05), (sx * (w / 2 - 0.04), -d / 2 + 0.04, (h + 0.05) / 2), shade(wood, 0.8), r=0.0)
        for k in range(1, 6):
            m.box((0.006, d - 0.1, 0.015), (sx * (w / 2 + 0.003), 0, h * k / 6), shade(wood, 0.75), r=0.0)
    m.box((w, 0.08, 0.1), (0, -d / 2 + 0.04, h - 0.05), shade(wood, 0.8), r=0.0)  # the lintel
    m.box((w - 0.1, d - 0.1, 0.03), (0, 0, 0.015), shade(wood, 0.7), r=0.0)  # the floor
    # the roof: two slopes of dark felt meeting over the middle, overhanging
    felt = rgb(0.25, 0.2, 0.18)
    rise = 0.35
    half = d / 2 + 0.15
    slope = math.degrees(math.atan2(rise, half))
    ln = math.hypot(rise, half)
    for sy in (-1, 1):
        m.box((w + 0.3, ln, 0.05), (0, sy * half / 2, h + rise / 2 + 0.025), felt, r=0.0, rot=(-sy * slope, 0, 0))
    for sx in (-1, 1):  # the gables, seen from both sides
        tri = [(sx * (w / 2 - 0.025), -d / 2, h), (sx * (w / 2 - 0.025), d / 2, h), (sx * (w / 2 - 0.025), 0, h + rise)]
        m.quad(tri, wood)
        m.quad(tri[::-1], wood)
    # inside: sacks of compost at the back, a watering can
    m.box((0.5, 0.3, 0.45), (-w / 2 + 0.4, d / 2 - 0.25, 0.255), rgb(0.35, 0.5, 0.3), r=0.04, seg=1)
    m.box((0.45, 0.3, 0.4), (-w / 2 + 0.85, d / 2 - 0.22, 0.23), rgb(0.55, 0.45, 0.3), r=0.04, seg=1)
    m.cyl(0.1, 0.25, (w / 2 - 0.3, d / 2 - 0.3, 0.125), rgb(0.6, 0.6, 0.62), n=12)  # a watering can
    m.cyl(0.015, 0.2, (w / 2 - 0.42, d / 2 - 0.3, 0.25), rgb(0.6, 0.6, 0.62), n=5, rot=(0, -50, 0))
    m.export(f"house/{name}.glb")


def shelf_unit(name, w=0.9, d=0.45, h=0.8, steel=rgb(0.5, 0.52, 0.55)):
    """An open shelf unit (steel in the garage, wood by the shed): four posts, three shelves, a
    few tins and a box on the lower ones; the top is left free for what the level puts there."""
    m = Model(name).against("floor")
    for sx in (-1, 1):
        for sy in (-1, 1):
            m.box((0.035, 0.035, h), (sx * (w / 2 - 0.02), sy * (d / 2 - 0.02), h / 2), shade(steel, 0.8), r=0.0)
    for z in (0.1, 0.5, h - 0.0125):
        m.box((w, d, 0.025), (0, 0, z), steel, r=0.0)
    m.cyl(0.08, 0.16, (-w / 2 + 0.15, 0.05, 0.19), rgb(0.75, 0.3, 0.2), n=10)
    m.cyl(0.07, 0.12, (-w / 2 + 0.33, 0.05, 0.17), rgb(0.3, 0.45, 0.7), n=10)
    m.box((0.2, 0.2, 0.15), (w / 2 - 0.15, 0.02, 0.585), rgb(0.75, 0.6, 0.4), r=0.0)  # a cardboard box
    m.export(f"house/{name}.glb")


def main():
    phart.reset()
    sofa("sofa", (0.3, 0.42, 0.55))
    phart.reset()
    sofa("sofa_red", (0.55, 0.3, 0.25))
    for fn, args in [
        (table, ("coffee_table", 1.1, 0.6, 0.42)),
        (table, ("dining_table", 1.0, 1.8, 0.75)),
        (table, ("desk", 1.6, 0.7, 0.75, DARK_WOOD)),
        (chair, ("chair",)),
        (shelf, ("bookshelf",)),
        (shelf, ("cupboard", 1.0, 1.6)),
        (bed, ("bed",)),
        (counter, ("counter", 5.6)),
        (counter, ("island", 1.8)),
        (kitchen_sink, ("sink",)),
        (oven, ("oven",)),
        (fridge, ("fridge",)),
        (tv_stand, ("tv_stand",)),
        (tv, ("tv",)),
        (floor_lamp, ("floor_lamp",)),
        (ceiling_lamp, ("ceiling_lamp",)),
        (plant, ("plant",)),
        (coat_rack, ("coat_rack",)),
        (car, ("car",)),
        (workbench, ("workbench",)),
        (drawer_chest, ("drawer_chest",)),
        (tool_board, ("tool_board",)),
        (washer, ("washer",)),
        (washer, ("dryer", rgb(0.92, 0.92, 0.95), True)),
        (basket, ("basket",)),
        (wardrobe, ("wardrobe",)),
        (toy_box, ("toy_box",)),
        (safe, ("safe",)),
        (painting, ("painting",)),
        (tub, ("tub",)),
        (basin, ("basin",)),
        (toilet, ("toilet",)),
        (door_leaf, ("door_leaf",)),
        (door_frame, ("door_frame_100", 1.0)),
        (door_frame, ("door_frame_120", 1.2)),
        (door_frame, ("door_frame_140", 1.4)),
        (window, ("window",)),
        (skirting_unit, ("skirting",)),
        (garden_shed, ("garden_shed",)),
        (shelf_unit, ("metal_shelf",)),
        (shelf_unit, ("garden_shelf", 0.6, 0.4, 0.8, rgb(0.6, 0.45, 0.3))),
    ]:
        phart.reset()
        fn(*args)


main()
