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


def blob(m, rx, ry, z, color, n=20, wobble=((3, 0.08, 0.0), (5, 0.05, 1.0)), centre=(0.0, 0.0)):
    """A flat irregular blob (a puddle, a spill) of radii `rx`, `ry` lying at height `z`."""
    ring = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1.0 + sum(w * math.sin(f * a + ph) for f, w, ph in wobble)
        ring.append((centre[0] + math.cos(a) * rx * k, centre[1] + math.sin(a) * ry * k, z))
    m.quad(ring, color)


def wet_floor():
    """A wide puddle of water with light on it and a few drops round its edge (lies on z = 0)."""
    m = Model("wet_floor")
    blob(m, 0.5, 0.36, 0.004, rgb(0.35, 0.62, 0.95), n=22)
    blob(m, 0.36, 0.24, 0.006, rgb(0.5, 0.74, 0.98), n=18, wobble=((2, 0.1, 0.5), (4, 0.06, 2.0)), centre=(-0.04, 0.02))
    # glints: long thin highlights as on a wet floor under a lamp
    for (x, y, rx, ry) in ((-0.15, 0.08, 0.12, 0.025), (0.12, -0.06, 0.08, 0.018), (0.02, 0.14, 0.05, 0.012)):
        blob(m, rx, ry, 0.008, rgb(0.9, 0.96, 1.0), n=10, wobble=((2, 0.05, 0.0),), centre=(x, y))
    for k in range(7):
        a = 0.6 + k * 0.9
        blob(m, 0.03 + 0.01 * (k % 3), 0.025, 0.004, rgb(0.45, 0.7, 0.97), n=8, wobble=((3, 0.1, k),),
             centre=(math.cos(a) * 0.6, math.sin(a) * 0.43))
    m.export("props/wet_floor.glb", ao=0.0)


def fireworks_rack(rockets=True):
    """The fireworks set up under the painting: a crate of rockets on their sticks and a long fuse
    laid out over the floor, its end lit. Without `rockets`, the empty crate."""
    m = Model("fireworks_rack" if rockets else "fireworks_crate").against("floor")
    wood = rgb(0.62, 0.45, 0.28)
    # an open crate
    m.box((0.42, 0.26, 0.02), (0, 0, 0.01), shade(wood, 0.85), r=0.0)
    for sx in (-1, 1):
        m.box((0.02, 0.26, 0.16), (sx * 0.2, 0, 0.09), wood, r=0.0)
    for sy in (-1, 1):
        m.box((0.42, 0.02, 0.16), (0, sy * 0.12, 0.09), wood, r=0.0)
    m.box((0.4, 0.005, 0.05), (0, -0.1305, 0.1), rgb(0.9, 0.15, 0.12), r=0.0)  # a red band on the front
    if not rockets:
        m.export("props/fireworks_crate.glb")
        return
    cols = [rgb(0.9, 0.15, 0.12), rgb(0.2, 0.35, 0.8), rgb(0.95, 0.8, 0.2), rgb(0.25, 0.7, 0.35), rgb(0.85, 0.3, 0.75)]
    spots = [(-0.12, -0.05), (0.0, -0.05), (0.12, -0.05), (-0.06, 0.05), (0.06, 0.05)]
    for k, (x, y) in enumerate(spots):
        h = 0.3 + 0.05 * (k % 3)
        lean = (x * 40.0, -y * 40.0)
        c = cols[k]
        m.cyl(0.005, h, (x, y, h / 2 + 0.02), rgb(0.6, 0.45, 0.3), n=5, rot=(lean[1], lean[0], 0))
        # the rocket: a body with a stripe and a cone nose, at the stick's top
        top = h + 0.02
        dx, dy = math.sin(math.radians(lean[0])) * top, -math.sin(math.radians(lean[1])) * top
        m.cyl(0.026, 0.13, (x + dx * 0.9, y + dy * 0.9, top - 0.08), c, n=10, rot=(lean[1], lean[0], 0))
        m.cyl(0.027, 0.025, (x + dx * 0.9, y + dy * 0.9, top - 0.08), rgb(0.97, 0.97, 0.95), n=10, rot=(lean[1], lean[0], 0))
        m.cyl(0.027, 0.06, (x + dx, y + dy, top + 0.015), shade(c, 0.8), n=10, rot=(lean[1], lean[0], 0), radius2=0.0)
    # the fuse: from the crate over the floor to the side, its end glowing
    pts = [(0.21, -0.02, 0.12), (0.26, -0.03, 0.05), (0.32, -0.05, 0.008), (0.42, -0.02, 0.006), (0.52, -0.08, 0.006),
           (0.6, -0.04, 0.006)]
    m.tube(pts, [0.005] * len(pts), rgb(0.3, 0.25, 0.2), n=5)
    m.sphere(0.016, (0.605, -0.04, 0.012), rgb(1.0, 0.75, 0.2), seg=8, rings=5)
    m.sphere(0.01, (0.61, -0.04, 0.03), rgb(1.0, 0.95, 0.6), seg=6, rings=4)
    m.export("props/fireworks_rack.glb")


def marble_spill():
    """Marbles spilt over a step (1.6 x 0.5 m): the bag on its side, the marbles rolled out."""
    m = Model("marble_spill").against("floor")
    cols = [rgb(0.2, 0.5, 0.95), rgb(0.95, 0.3, 0.2), rgb(0.25, 0.8, 0.35), rgb(0.98, 0.8, 0.2), rgb(0.7, 0.35, 0.9),
            rgb(0.2, 0.8, 0.85)]
    m.lathe([(0.0, 0.0), (0.05, 0.01), (0.065, 0.05), (0.05, 0.09), (0.015, 0.11), (0.0, 0.11)], (-0.55, 0.05, 0.055),
            rgb(0.85, 0.85, 0.8), n=10, rot=(0, 80, 20))
    for k in range(14):
        # a fixed scatter, thicker near the bag and spreading along the step
        x = -0.45 + (k * 0.37) % 1.2
        y = math.sin(k * 2.3) * 0.18
        r = 0.026
        m.sphere(r, (x, y, r), cols[k % len(cols)], seg=7, rings=5)
        m.sphere(r * 0.3, (x - r * 0.35, y - r * 0.35, r * 1.7), rgb(1.0, 1.0, 1.0), seg=4, rings=3)  # glint
    m.export("props/marble_spill.glb")


def glue_spill():
    """Glue poured over a sofa seat (1.7 x 0.7 m, lying on z = 0): shiny white pools and streaks,
    drips over the seat's front edge."""
    m = Model("glue_spill")
    white = rgb(0.96, 0.96, 0.92)
    pools = [(-0.55, 0.05, 0.2, 0.16), (0.0, -0.05, 0.26, 0.2), (0.55, 0.08, 0.18, 0.15), (-0.28, -0.2, 0.1, 0.06),
             (0.3, 0.22, 0.09, 0.06)]
    for k, (x, y, rx, ry) in enumerate(pools):
        blob(m, rx, ry, 0.004, white, n=14, wobble=((3, 0.12, k), (5, 0.06, 2 * k)), centre=(x, y))
        blob(m, rx * 0.45, ry * 0.3, 0.006, rgb(1.0, 1.0, 1.0), n=8, wobble=((2, 0.05, k),), centre=(x - rx * 0.2, y + ry * 0.2))
    # streaks joining the pools, and drips over the seat's front edge
    m.tube([(-0.5, 0.0, 0.006), (-0.3, -0.06, 0.006), (-0.1, -0.04, 0.006)], [0.018, 0.014, 0.018], white, n=6)
    m.tube([(0.15, 0.0, 0.006), (0.35, 0.05, 0.006), (0.5, 0.08, 0.006)], [0.018, 0.012, 0.016], white, n=6)
    for x in (-0.45, 0.05, 0.5):
        m.tube([(x, -0.3, 0.006), (x + 0.01, -0.35, -0.01), (x + 0.01, -0.36, -0.06)], [0.012, 0.01, 0.014], white, n=6)
    m.export("props/glue_spill.glb", ao=0.0)


def banana_peel():
    """An eaten banana's peel lying open on the floor, its pale inside up: the stalk end and four
    flat flaps splayed out from it, their tips brown."""
    m = Model("banana_peel").against("floor")
    yellow = rgb(0.98, 0.85, 0.2)
    inner = rgb(0.98, 0.94, 0.72)
    m.cyl(0.018, 0.06, (0.0, 0.0, 0.018), yellow, n=8, rot=(0, 90, 0))  # the stalk end, a stub
    m.cyl(0.008, 0.03, (0.04, 0.0, 0.02), rgb(0.4, 0.3, 0.1), n=6, rot=(0, 80, 0))
    for k in range(4):
        a = math.radians(180 + (k - 1.5) * 38 + (7 if k % 2 else -5))
        ln = 0.1 + 0.015 * (k % 2)
        d = (math.cos(a), math.sin(a))
        yaw = math.degrees(a)
        cx, cy = d[0] * (ln / 2 + 0.015) - 0.02, d[1] * (ln / 2 + 0.015)
        # a flap: the yellow skin under, the pale inside on top, both flattened leaves
        m.sphere(1.0, (cx, cy, 0.005), yellow, seg=8, rings=4, scale=(ln / 2, 0.022, 0.006), rot=(0, 0, yaw))
        m.sphere(1.0, (cx, cy, 0.008), inner, seg=8, rings=4, scale=(ln / 2 * 0.85, 0.016, 0.004), rot=(0, 0, yaw))
        tip = (d[0] * (ln + 0.01) - 0.02, d[1] * (ln + 0.01))
        m.sphere(0.008, (tip[0], tip[1], 0.006), rgb(0.35, 0.25, 0.1), seg=6, rings=3, scale=(1.0, 1.0, 0.6))
    m.export("props/banana_peel.glb")


def fruit_bowl():
    """A wooden bowl of fruit (apples, an orange, grapes); the banana beside it is the pickable."""
    m = Model("fruit_bowl").against("floor")
    wood = rgb(0.7, 0.5, 0.3)
    m.lathe([(0.0, 0.0), (0.08, 0.0), (0.085, 0.015), (0.16, 0.06), (0.19, 0.1), (0.18, 0.105), (0.15, 0.07),
             (0.0, 0.03)], (0, 0, 0), wood, n=14)
    m.sphere(0.045, (-0.06, -0.03, 0.085), rgb(0.85, 0.15, 0.12), seg=10, rings=6)
    m.sphere(0.045, (0.06, -0.04, 0.085), rgb(0.5, 0.8, 0.2), seg=10, rings=6)
    m.sphere(0.05, (0.0, 0.06, 0.09), rgb(0.98, 0.55, 0.1), seg=10, rings=6)
    for k in range(5):
        m.sphere(0.017, (0.08 + 0.02 * (k % 2), 0.05 + 0.02 * (k // 2), 0.09 + 0.01 * (k % 3)), rgb(0.5, 0.2, 0.45),
                 seg=6, rings=4)
    for (x, y) in ((-0.06, -0.03), (0.06, -0.04)):
        m.cyl(0.004, 0.02, (x, y, 0.135), rgb(0.35, 0.25, 0.12), n=5)
    m.export("props/fruit_bowl.glb")


def handle(m, metal):
    """A door's lever handle on its round plate, on the door at y = 0, pointing along -X."""
    m.cyl(0.032, 0.012, (0, -0.006, 0), metal, n=12, rot=(90, 0, 0))
    m.cyl(0.011, 0.05, (0, -0.03, 0), metal, n=8, rot=(90, 0, 0))
    m.box((0.13, 0.022, 0.018), (-0.055, -0.055, 0), metal, r=0.0)
    m.cyl(0.022, 0.012, (0, -0.012, -0.08), metal, n=10, rot=(90, 0, 0))  # the keyhole plate
    m.box((0.006, 0.003, 0.016), (0, -0.019, -0.08), rgb(0.1, 0.1, 0.1), r=0.0)


def door_handle():
    m = Model("door_handle").against("wall")
    handle(m, rgb(0.8, 0.8, 0.82))
    m.export("props/door_handle.glb")


def wired_handle():
    """The door handle with a battery on the floor below wired to it: two wires taped to the
    handle's neck hang down the door to the battery's studs. The handle sits 1 m up."""
    m = Model("wired_handle").against("wall")
    h = 1.0
    handle(m, rgb(0.85, 0.82, 0.7))
    m.cyl(0.016, 0.03, (0, -0.03, 0), rgb(0.15, 0.15, 0.15), n=8, rot=(90, 0, 0))  # black tape round the neck
    # the battery on the floor before the door (the model's floor is at z = -1)
    bz = -h
    m.box((0.1, 0.16, 0.05), (0.06, -0.14, bz + 0.025), rgb(0.1, 0.1, 0.11), r=0.0)
    m.box((0.102, 0.07, 0.052), (0.06, -0.18, bz + 0.026), rgb(0.85, 0.5, 0.15), r=0.0)
    m.box((0.103, 0.012, 0.053), (0.06, -0.13, bz + 0.026), rgb(0.95, 0.95, 0.95), r=0.0)
    for (sx, col) in ((-1, rgb(0.9, 0.15, 0.1)), (1, rgb(0.15, 0.15, 0.15))):
        x0 = 0.06 + sx * 0.022
        m.cyl(0.011, 0.014, (x0, -0.21, bz + 0.05), rgb(0.75, 0.76, 0.78), n=6, rot=(90, 0, 0))
        pts = [(0.0 + sx * 0.008, -0.035, 0.0), (0.01 + sx * 0.02, -0.03, -0.1), (0.02 + sx * 0.03, -0.02, -0.4),
               (0.03 + sx * 0.03, -0.025, -0.75), (x0, -0.08, bz + 0.01), (x0, -0.2, bz + 0.02), (x0, -0.225, bz + 0.05)]
        m.tube(pts, [0.005] * len(pts), col, n=5)
    # a spark where the wires meet the metal
    m.sphere(0.012, (-0.01, -0.05, 0.02), rgb(1.0, 0.95, 0.5), seg=6, rings=4)
    m.export("props/wired_handle.glb")


def books():
    """A row of books, the shelf's top row that tips over on the thieves (1.0 x 0.25 m)."""
    m = Model("books").against("floor")
    cols = [rgb(0.7, 0.2, 0.2), rgb(0.2, 0.35, 0.6), rgb(0.85, 0.7, 0.3), rgb(0.25, 0.5, 0.3), rgb(0.5, 0.3, 0.5),
            rgb(0.8, 0.45, 0.2), rgb(0.3, 0.3, 0.35)]
    x = -0.4
    for k in range(12):
        w = 0.045 + 0.015 * (k % 3)
        h = 0.2 + 0.04 * ((k * 5) % 3)
        m.box((w, 0.2, h), (x + w / 2, 0, h / 2), cols[k % len(cols)], r=0.0)
        m.box((w + 0.002, 0.202, 0.012), (x + w / 2, 0, h * 0.8), shade(cols[k % len(cols)], 1.35), r=0.0)
        x += w + 0.004
    m.export("props/books.glb")


def main():
    for fn in (bucket, banana, battery, firecracker, firecracker_box, fireworks, glue, marbles, saw, soap_bottle,
               toy_mouse, puddle, wet_floor, fireworks_rack, lambda: fireworks_rack(False), marble_spill, glue_spill, banana_peel, fruit_bowl,
               door_handle, wired_handle, books):
        phart.reset()
        fn()


main()
