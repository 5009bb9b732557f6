"""The pickable and trap props: assets/models/props/*.glb.

Run: blender -b --factory-startup -P tools/art/prop_models.py [-- OUT_DIR]
Each prop rests on z = 0 centred on its origin, at its real size (metres), its long side along X.
Shapes and colours are chosen to read at a glance from the play camera.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import phart  # noqa: E402
from phart import Model, rgb, shade  # noqa: E402

METAL = rgb(0.75, 0.76, 0.78)


def bucket():
    m = Model("bucket").against("floor")
    blue = rgb(0.2, 0.45, 0.85)
    h = 0.3
    # walls with a thickness, open at the top, a rolled rim
    m.lathe([(0.0, 0.0), (0.12, 0.0), (0.155, h), (0.168, h + 0.005), (0.168, h + 0.02), (0.15, h + 0.02),
             (0.14, h - 0.01), (0.108, 0.02), (0.0, 0.02)], (0, 0, 0), blue, n=28)
    m.cyl(0.145, 0.01, (0, 0, h - 0.05), rgb(0.55, 0.75, 0.95), n=28)  # water inside
    for z in (0.1, 0.2):
        m.cyl(0.133 + z * 0.11, 0.012, (0, 0, z), shade(blue, 0.85), n=28)  # moulded rings
    # the handle: an arc of wire over the top, pivots on the rim
    pts = []
    for i in range(13):
        a = math.pi * i / 12
        pts.append((math.cos(a) * 0.165, 0.0, h + 0.01 + math.sin(a) * 0.16))
    m.tube(pts, [0.006] * len(pts), METAL, n=6)
    for sx in (-1, 1):
        m.cyl(0.018, 0.02, (sx * 0.162, 0, h - 0.005), shade(blue, 0.8), n=10, rot=(0, 90, 0))
    m.box((0.1, 0.025, 0.025), (0, 0, h + 0.17), rgb(0.15, 0.15, 0.17), r=0.01, seg=2)  # grip
    m.export("props/bucket.glb")


def banana():
    m = Model("banana").against("floor")
    yellow = rgb(0.98, 0.85, 0.2)
    pts, radii = [], []
    for i in range(11):
        t = i / 10
        a = math.radians(-55 + 110 * t)
        pts.append((math.sin(a) * 0.12, 0.0, 0.03 + 0.12 - math.cos(a) * 0.12))
        radii.append(0.006 + 0.018 * math.sin(math.pi * min(1.0, t * 1.05)) ** 0.6)
    m.tube(pts, radii, yellow, n=7)
    m.cyl(0.006, 0.02, (pts[-1][0] + 0.008, 0, pts[-1][2] + 0.004), rgb(0.4, 0.3, 0.1), n=6, rot=(0, 60, 0))
    m.sphere(0.007, (pts[0][0] - 0.003, 0, pts[0][2]), rgb(0.25, 0.18, 0.08), seg=6, rings=4)
    m.export("props/banana.glb")


def battery():
    m = Model("battery").against("floor")
    # a big 9-volt style block so it reads from above: black and copper, two studs
    m.box((0.1, 0.05, 0.16), (0, 0, 0.08), rgb(0.1, 0.1, 0.11), r=0.006, seg=2)
    m.box((0.102, 0.052, 0.07), (0, 0, 0.12), rgb(0.85, 0.5, 0.15), r=0.006, seg=2)
    m.box((0.103, 0.053, 0.012), (0, 0, 0.07), rgb(0.95, 0.95, 0.95), r=0.002, seg=1)
    m.cyl(0.012, 0.016, (-0.022, 0, 0.168), METAL, n=12)
    m.cyl(0.014, 0.016, (0.022, 0, 0.168), METAL, n=6)
    m.export("props/battery.glb")


def firecracker():
    m = Model("firecracker").against("floor")
    red = rgb(0.85, 0.12, 0.1)
    m.cyl(0.035, 0.22, (0, 0, 0.035), red, n=16, rot=(0, 90, 0), r=0.004)
    for x in (-0.09, 0.09):
        m.cyl(0.037, 0.02, (x, 0, 0.035), rgb(0.95, 0.8, 0.2), n=16, rot=(0, 90, 0))
    m.cyl(0.036, 0.05, (0, 0, 0.035), rgb(0.95, 0.95, 0.9), n=16, rot=(0, 90, 0))
    m.tube([(0.11, 0, 0.035), (0.14, 0, 0.045), (0.16, 0, 0.07)], [0.004, 0.004, 0.003], rgb(0.3, 0.25, 0.2), n=5)
    m.export("props/firecracker.glb")


def firecracker_box():
    m = Model("firecracker_box").against("floor")
    m.box((0.3, 0.2, 0.08), (0, 0, 0.04), rgb(0.9, 0.8, 0.3), r=0.006, seg=2)
    m.box((0.302, 0.202, 0.02), (0, 0, 0.07), rgb(0.85, 0.15, 0.1), r=0.004, seg=1)
    for k in range(3):  # crackers in the open box
        m.cyl(0.02, 0.2, (0, -0.05 + k * 0.05, 0.085), rgb(0.85, 0.12, 0.1), n=10, rot=(0, 90, 0))
    m.export("props/firecracker_box.glb")


def fireworks():
    m = Model("fireworks").against("floor")
    # a rocket leaning on its stick, a cone nose, stripes
    m.cyl(0.035, 0.25, (0, 0, 0.5), rgb(0.2, 0.35, 0.8), n=14)
    m.cyl(0.036, 0.04, (0, 0, 0.45), rgb(0.95, 0.9, 0.2), n=14)
    m.cyl(0.036, 0.04, (0, 0, 0.55), rgb(0.95, 0.9, 0.2), n=14)
    m.cyl(0.036, 0.1, (0, 0, 0.675), rgb(0.9, 0.15, 0.12), n=14, radius2=0.0)
    m.cyl(0.006, 0.45, (0.045, 0, 0.225), rgb(0.6, 0.45, 0.3), n=6)
    m.tube([(0, 0, 0.375), (0, 0, 0.35), (0.01, 0, 0.33)], [0.003] * 3, rgb(0.3, 0.25, 0.2), n=5)
    m.cyl(0.06, 0.015, (0, 0, 0.0075), rgb(0.3, 0.3, 0.3), n=14)  # a stand
    m.cyl(0.008, 0.38, (0.0, 0, 0.2), rgb(0.3, 0.3, 0.3), n=6)
    m.export("props/fireworks.glb")


def glue():
    m = Model("glue").against("floor")
    white = rgb(0.96, 0.96, 0.94)
    m.lathe([(0.0, 0.0), (0.03, 0.0), (0.032, 0.11), (0.018, 0.13), (0.0, 0.13)], (0, 0, 0), white, n=16)
    m.cyl(0.0325, 0.06, (0, 0, 0.06), rgb(0.95, 0.55, 0.1), n=16)  # label
    m.cyl(0.012, 0.04, (0, 0, 0.15), rgb(0.95, 0.55, 0.1), n=12, radius2=0.004)  # nozzle cap
    m.export("props/glue.glb")


def marbles():
    m = Model("marbles").against("floor")
    cols = [rgb(0.2, 0.5, 0.95), rgb(0.95, 0.3, 0.2), rgb(0.25, 0.8, 0.35), rgb(0.98, 0.8, 0.2), rgb(0.7, 0.35, 0.9)]
    # a little net bag of marbles, a few spilled beside it
    m.lathe([(0.0, 0.0), (0.06, 0.01), (0.075, 0.05), (0.06, 0.1), (0.02, 0.12), (0.015, 0.14), (0.0, 0.14)], (0, 0, 0),
            rgb(0.85, 0.85, 0.8, 1.0), n=14)
    for k in range(6):
        a = k * 2.4
        m.sphere(0.016, (0.11 + math.cos(a) * 0.05 * (k % 3), math.sin(a) * 0.06, 0.016), cols[k % 5], seg=10, rings=6)
    m.export("props/marbles.glb")


def saw():
    m = Model("saw").against("floor")
    blade = rgb(0.78, 0.8, 0.83)
    # the blade: tapered, its teeth a zigzag strip along the bottom edge
    m.quad([(-0.2, 0.0, 0.03), (0.2, 0.0, 0.01), (0.2, 0.0, 0.11), (-0.2, 0.0, 0.13)], blade)
    m.quad([(-0.2, 0.0, 0.13), (0.2, 0.0, 0.11), (0.2, 0.0, 0.01), (-0.2, 0.0, 0.03)], shade(blade, 0.9))
    for k in range(20):
        x0 = -0.2 + k * 0.02
        z0 = 0.03 - 0.001 * k
        tooth = [(x0, 0.0, z0), (x0 + 0.01, 0.0, z0 - 0.012), (x0 + 0.02, 0.0, z0 - 0.001)]
        m.quad(tooth, shade(blade, 0.8))
        m.quad(list(reversed(tooth)), shade(blade, 0.8))
    # wooden handle with a hole
    wood = rgb(0.6, 0.35, 0.18)
    m.box((0.11, 0.03, 0.035), (0.26, 0, 0.05), wood, r=0.012, seg=2)
    m.box((0.11, 0.03, 0.035), (0.26, 0, 0.15), wood, r=0.012, seg=2)
    m.box((0.035, 0.03, 0.14), (0.3, 0, 0.1), wood, r=0.012, seg=2)
    m.box((0.035, 0.03, 0.14), (0.215, 0, 0.1), wood, r=0.012, seg=2)
    for z in (0.04, 0.1):
        m.cyl(0.008, 0.036, (0.215, 0, z), METAL, n=8, rot=(90, 0, 0))
    m.export("props/saw.glb")


def soap_bottle():
    m = Model("soap_bottle").against("floor")
    pink = rgb(0.3, 0.75, 0.95)
    m.lathe([(0.0, 0.0), (0.055, 0.0), (0.06, 0.02), (0.06, 0.17), (0.04, 0.21), (0.02, 0.22), (0.0, 0.22)], (0, 0, 0),
            pink, n=20, scale=(1.0, 0.7, 1.0))
    m.box((0.09, 0.085, 0.08), (0, 0, 0.1), rgb(0.96, 0.96, 0.96), r=0.03, seg=2)  # label
    m.sphere(0.02, (0, -0.043, 0.1), rgb(0.9, 0.95, 1.0), seg=8, rings=5, scale=(1.6, 0.3, 1.0))  # bubbles print
    m.cyl(0.016, 0.05, (0, 0, 0.245), rgb(0.95, 0.95, 0.95), n=12)  # pump
    m.box((0.07, 0.02, 0.02), (-0.025, 0, 0.275), rgb(0.95, 0.95, 0.95), r=0.008, seg=2)
    m.export("props/soap_bottle.glb")


def toy_mouse():
    m = Model("toy_mouse").against("floor")
    grey = rgb(0.6, 0.6, 0.62)
    m.sphere(0.06, (0, 0, 0.05), grey, seg=16, rings=10, scale=(1.6, 1.0, 0.85))
    m.cyl(0.03, 0.06, (-0.11, 0, 0.05), grey, n=12, rot=(0, 90, 0), radius2=0.006)  # snout (front -X)
    m.sphere(0.008, (-0.145, 0, 0.05), rgb(0.95, 0.5, 0.6), seg=8, rings=5)
    for sy in (-1, 1):
        m.cyl(0.03, 0.006, (-0.06, sy * 0.04, 0.1), rgb(0.95, 0.7, 0.75), n=14, rot=(90, 0, 20 * sy))  # ears
        m.sphere(0.007, (-0.095, sy * 0.022, 0.07), rgb(0.05, 0.05, 0.05), seg=6, rings=4)  # eyes
        m.cyl(0.012, 0.01, (0.02, sy * 0.05, 0.012), rgb(0.15, 0.15, 0.15), n=10, rot=(90, 0, 0))  # wheels
    m.tube([(0.09, 0, 0.04), (0.15, 0, 0.02), (0.2, 0.03, 0.006), (0.24, 0.0, 0.005)], [0.004, 0.0035, 0.003, 0.002],
           rgb(0.95, 0.7, 0.75), n=5)
    m.cyl(0.01, 0.03, (0.03, 0, 0.11), rgb(0.85, 0.75, 0.3), n=8)  # wind-up key
    m.box((0.04, 0.004, 0.025), (0.03, 0, 0.13), rgb(0.85, 0.75, 0.3), r=0.002, seg=1)
    m.export("props/toy_mouse.glb")


def puddle():
    """A soapy puddle: a flat irregular blob with suds on it (lies on z = 0)."""
    m = Model("soapy_puddle")
    n = 20
    ring = []
    for i in range(n):
        a = 2 * math.pi * i / n
        r = 0.5 + 0.08 * math.sin(3 * a) + 0.05 * math.cos(5 * a + 1)
        ring.append((math.cos(a) * r * 1.1, math.sin(a) * r, 0.004))
    m.quad(ring, rgb(0.72, 0.88, 0.98))
    for k in range(9):
        a = k * 2.4
        rr = 0.12 + 0.04 * (k % 4)
        m.sphere(0.025 + 0.01 * (k % 3), (math.cos(a) * rr * 2.2, math.sin(a) * rr * 1.8, 0.006), rgb(0.97, 0.98, 1.0),
                 seg=8, rings=4, scale=(1, 1, 0.5))
    m.export("props/soapy_puddle.glb", ao=0.0)


def main():
    for fn in (bucket, banana, battery, firecracker, firecracker_box, fireworks, glue, marbles, saw, soap_bottle,
               toy_mouse, puddle):
        phart.reset()
        fn()


main()
