"""The people of the house: the player and two pairs of thieves, each rigged with every clip.

    blender -b --factory-startup -P tools/art/people/characters.py [-- OUT_DIR]

writes assets/models/people/{player,thief_male_a,thief_female_a,thief_male_b,thief_female_b}.glb
(or into OUT_DIR). Each file holds one skinned mesh (vertex colours, one material), an 18-bone
skeleton and the clips listed in CLIPS, so any person can play any clip.
"""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import base  # noqa: E402
import rig  # noqa: E402
from rig import pose, side, sym  # noqa: E402

# ---- looks ----------------------------------------------------------------------------------

PEOPLE = {
    "player": dict(height=1.72, build="male", skin=(0.95, 0.78, 0.64), hair=(0.45, 0.28, 0.14),
                   hair_style="spiky", top=(0.96, 0.52, 0.12), top_style="hoodie",
                   trim=(0.98, 0.95, 0.9), legs=(0.22, 0.33, 0.55), shoes=(0.95, 0.95, 0.95),
                   soles=(0.35, 0.35, 0.38), eyes=(0.25, 0.45, 0.2)),
    "thief_male_a": dict(height=1.80, build="male", skin=(0.90, 0.72, 0.58), hair=(0.1, 0.08, 0.07),
                         hair_style="beanie", hat=(0.12, 0.12, 0.14), top=(0.12, 0.12, 0.14),
                         top_style="stripes", trim=(0.92, 0.92, 0.9), legs=(0.12, 0.12, 0.16),
                         shoes=(0.1, 0.09, 0.08), soles=(0.05, 0.05, 0.05), mask=(0.05, 0.05, 0.06),
                         gloves=(0.08, 0.08, 0.09), eyes=(0.3, 0.22, 0.15), stubble=True),
    "thief_female_a": dict(height=1.66, build="female", skin=(0.93, 0.76, 0.63), hair=(0.12, 0.07, 0.05),
                           hair_style="ponytail", top=(0.58, 0.1, 0.2), top_style="sweater",
                           trim=(0.35, 0.05, 0.12), legs=(0.1, 0.1, 0.13), shoes=(0.1, 0.08, 0.08),
                           soles=(0.04, 0.04, 0.04), mask=(0.05, 0.05, 0.06), gloves=(0.08, 0.08, 0.09),
                           eyes=(0.2, 0.3, 0.45), lips=(0.72, 0.25, 0.3)),
    "thief_male_b": dict(height=1.78, build="male", skin=(0.62, 0.45, 0.33), hair=(0.06, 0.05, 0.04),
                         hair_style="cap", hat=(0.75, 0.62, 0.2), top=(0.22, 0.36, 0.22), top_style="jacket",
                         trim=(0.75, 0.72, 0.6), legs=(0.33, 0.3, 0.26), shoes=(0.32, 0.2, 0.12),
                         soles=(0.15, 0.1, 0.06), eyes=(0.18, 0.12, 0.08), beard=True),
    "thief_female_b": dict(height=1.64, build="female", skin=(0.80, 0.60, 0.46), hair=(0.85, 0.7, 0.38),
                           hair_style="bob", top=(0.42, 0.25, 0.55), top_style="jacket",
                           trim=(0.88, 0.85, 0.9), legs=(0.38, 0.38, 0.42), shoes=(0.45, 0.12, 0.12),
                           soles=(0.9, 0.9, 0.9), eyes=(0.3, 0.2, 0.12), lips=(0.7, 0.3, 0.35)),
}

WHITE = (0.97, 0.97, 0.96)
DARK = (0.08, 0.06, 0.06)
MOUTH = (0.45, 0.12, 0.12)


def shade(rgb, k):
    return tuple(min(1.0, c * k) for c in rgb)


def build_body(look, arm, s):
    body = rig.Body([b[0] for b in rig.all_bones()])
    female = look["build"] == "female"
    P = lambda x, y, z: (x * s, y * s, z * s)  # noqa: E731
    skin, top, legs, trim = look["skin"], look["top"], look["legs"], look["trim"]
    w = 0.9 if female else 1.0  # shoulders and chest

    # -- head
    hc = (0.0, 0.0, 1.635)
    hx, hy, hz = 0.088, 0.1, 0.115
    H = lambda x, y, z: P(hc[0] + x, hc[1] + y, hc[2] + z)  # noqa: E731
    body.sphere(H(0, 0, 0), (hx * s, hy * s, hz * s), skin, "Head", segs=14, rings=9)
    # jaw and chin, a little forward
    body.sphere(H(0, -0.03, -0.065), (0.06 * s, 0.06 * s, 0.05 * s), skin, "Head", segs=10, rings=6)
    for x in (-1, 1):
        body.sphere(H(x * 0.088, 0.005, -0.005), (0.014 * s, 0.024 * s, 0.03 * s), shade(skin, 0.95), "Head",
                    segs=6, rings=4)
        # eyes: white, iris, shine
        body.sphere(H(x * 0.034, -0.083, 0.012), (0.019 * s, 0.012 * s, 0.017 * s), WHITE, "Head", segs=8, rings=5)
        body.sphere(H(x * 0.034, -0.094, 0.011), (0.0105 * s, 0.004 * s, 0.0115 * s), look["eyes"], "Head",
                    segs=8, rings=4)
        body.sphere(H(x * 0.034, -0.0975, 0.011), (0.005 * s, 0.002 * s, 0.0055 * s), DARK, "Head", segs=6, rings=3)
        # eyebrows (under the mask on a masked face)
        if not look.get("mask"):
            body.box(H(x * 0.036, -0.092, 0.044), (0.034 * s, 0.01 * s, 0.008 * s), shade(look["hair"], 0.8),
                     "Head", rot=(0, x * -8, 0))
        if female:  # lashes
            body.box(H(x * 0.046, -0.092, 0.024), (0.016 * s, 0.006 * s, 0.004 * s), DARK, "Head",
                     rot=(0, x * 20, 0))
    # nose and mouth (the mouth follows the jaw bone, which opens it)
    body.sphere(H(0, -0.1, -0.012), (0.014 * s, 0.02 * s, 0.022 * s), shade(skin, 0.93), "Head", segs=8, rings=5)
    body.box(H(0, -0.086, -0.052), (0.036 * s, 0.016 * s, 0.009 * s), look.get("lips", MOUTH), "Jaw")
    body.box(H(0, -0.084, -0.052), (0.03 * s, 0.014 * s, 0.004 * s), DARK, "Jaw")
    if look.get("stubble"):
        body.sphere(H(0, -0.03, -0.07), (0.063 * s, 0.062 * s, 0.045 * s), shade(skin, 0.72), "Head", segs=10,
                    rings=6, cut=lambda v: v.y > -0.01 * s or v.z > (hc[2] - 0.055) * s)
    if look.get("beard"):
        body.sphere(H(0, -0.035, -0.075), (0.066 * s, 0.064 * s, 0.05 * s), look["hair"], "Head", segs=10,
                    rings=6, cut=lambda v: v.y > -0.0 * s or v.z > (hc[2] - 0.05) * s)
        body.box(H(0, -0.093, -0.036), (0.05 * s, 0.012 * s, 0.01 * s), look["hair"], "Head")
    if look.get("mask"):  # the burglar's eye mask
        # A band round the head from under the eyes up into the hair (under the beanie's rim),
        # a few millimetres off the skin everywhere (the head's facets stand out of a thinner
        # band), narrowing with the forehead; the eyes stand out of it.
        body.tube(H(0, 0, -0.012), H(0, 0, 0.026), 0.091 * s, 0.091 * s, look["mask"], "Head", segs=14, flat=1.14,
                  caps=False)
        body.tube(H(0, 0, 0.026), H(0, 0, 0.072), 0.091 * s, 0.074 * s, look["mask"], "Head", segs=14, flat=1.14,
                  caps=False)
        for x in (-1, 1):
            body.sphere(H(x * 0.034, -0.101, 0.012), (0.016 * s, 0.006 * s, 0.014 * s), WHITE, "Head", segs=8,
                        rings=4)
            body.sphere(H(x * 0.034, -0.106, 0.011), (0.009 * s, 0.003 * s, 0.01 * s), DARK, "Head", segs=6, rings=3)
    hair(body, look, H, s)

    # -- neck and torso
    body.tube(P(0, 0.005, 1.44), P(0, 0.005, 1.57), 0.048 * s, 0.043 * s, skin, "Neck", segs=8)
    belt_z = 1.0
    if look["top_style"] == "stripes":
        z = 1.0
        k = 0
        while z < 1.47:
            z2 = min(z + 0.045, 1.47)
            bone = "Spine" if z < 1.25 else "Chest"
            r1 = 0.145 + (z - 1.0) * 0.06
            r2 = 0.145 + (z2 - 1.0) * 0.06
            body.tube(P(0, 0, z), P(0, 0, z2 + 0.004), r1 * s * w, r2 * s * w, top if k % 2 == 0 else trim, bone,
                      segs=10, flat=0.68, caps=False)
            z = z2
            k += 1
        body.tube(P(0, 0, 1.46), P(0, 0, 1.515), 0.175 * s * w, 0.07 * s, top, "Chest", segs=10, flat=0.68)
    else:
        body.tube(P(0, 0, 1.0), P(0, 0, 1.26), 0.145 * s * (0.92 if female else 1), 0.15 * s * w, top, "Spine",
                  segs=10, flat=0.68)
        body.tube(P(0, 0, 1.24), P(0, 0, 1.46), 0.155 * s * w, 0.175 * s * w, top, "Chest", segs=10, flat=0.68)
        body.tube(P(0, 0, 1.455), P(0, 0, 1.515), 0.175 * s * w, 0.07 * s, top, "Chest", segs=10, flat=0.68)
    style = look["top_style"]
    if style == "hoodie":
        body.sphere(P(0, 0.1, 1.47), (0.12 * s, 0.06 * s, 0.09 * s), shade(top, 0.9), "Chest", segs=10, rings=6)
        body.box(P(0, -0.108, 1.1), (0.17 * s, 0.02 * s, 0.1 * s), shade(top, 0.85), "Spine")
        for x in (-1, 1):
            body.box(P(x * 0.03, -0.122, 1.4), (0.008 * s, 0.006 * s, 0.1 * s), trim, "Chest")
    elif style == "jacket":
        body.box(P(0, -0.118, 1.24), (0.012 * s, 0.02 * s, 0.46 * s), trim, "Chest")
        body.tube(P(0, 0.005, 1.48), P(0, 0.005, 1.54), 0.07 * s, 0.062 * s, shade(top, 0.85), "Chest", segs=10,
                  caps=False)
        for x in (-1, 1):
            body.box(P(x * 0.08, -0.11, 1.08), (0.07 * s, 0.02 * s, 0.05 * s), shade(top, 0.8), "Spine")
    elif style == "sweater":
        body.tube(P(0, 0.005, 1.48), P(0, 0.005, 1.55), 0.062 * s, 0.056 * s, trim, "Chest", segs=10, caps=False)
        body.tube(P(0, 0, 0.99), P(0, 0, 1.04), 0.15 * s, 0.148 * s, trim, "Spine", segs=10, flat=0.7, caps=False)
    # hips, belt
    hipw = 1.08 if female else 1.0
    body.tube(P(0, 0, 0.86), P(0, 0, 1.03), 0.15 * s * hipw, 0.145 * s, legs, "Hips", segs=10, flat=0.72)
    body.tube(P(0, 0, 0.985), P(0, 0, 1.025), 0.152 * s * hipw, 0.148 * s * hipw, shade(legs, 0.6), "Hips",
              segs=10, flat=0.72, caps=False)

    # -- arms
    sleeve_long = style in ("hoodie", "jacket", "stripes", "sweater")
    hands = look.get("gloves", skin)
    for sd in ("L", "R"):
        x = 1 if sd == "L" else -1
        sh = rig.bone_point("UpperArm." + sd, "head", s)
        el = rig.bone_point("LowerArm." + sd, "head", s)
        wr = rig.bone_point("Hand." + sd, "head", s)
        sh = sh * 1.0
        sh.x *= w
        body.sphere(sh, (0.052 * s, 0.052 * s, 0.052 * s), top, "UpperArm." + sd, segs=8, rings=6)
        body.tube(sh, el, 0.05 * s, 0.042 * s, top, "UpperArm." + sd, segs=8)
        body.sphere(el, (0.042 * s, 0.042 * s, 0.042 * s), top if sleeve_long else skin, "LowerArm." + sd, segs=8,
                    rings=5)
        body.tube(el, wr, 0.042 * s, 0.034 * s, top if sleeve_long else skin, "LowerArm." + sd, segs=8)
        if sleeve_long:
            cuff = wr + (el - wr).normalized() * 0.03 * s
            body.tube(cuff, wr, 0.038 * s, 0.037 * s, trim if style != "stripes" else top, "LowerArm." + sd, segs=8,
                      caps=False)
        # hand and thumb
        body.sphere(wr + rig.Vector((0, -0.004, -0.05)) * s, (0.024 * s, 0.042 * s, 0.058 * s), hands,
                    "Hand." + sd, segs=8, rings=5)
        body.sphere(wr + rig.Vector((-x * 0.012, -0.035, -0.028)) * s, (0.013 * s, 0.03 * s, 0.013 * s), hands,
                    "Hand." + sd, segs=6, rings=4)

    # -- legs
    for sd in ("L", "R"):
        hp = rig.bone_point("UpperLeg." + sd, "head", s)
        kn = rig.bone_point("LowerLeg." + sd, "head", s)
        an = rig.bone_point("Foot." + sd, "head", s)
        hp = hp * 1.0
        hp.x *= hipw
        body.tube(hp + rig.Vector((0, 0, 0.02 * s)), kn, 0.078 * s, 0.056 * s, legs, "UpperLeg." + sd, segs=8)
        body.sphere(kn, (0.055 * s, 0.055 * s, 0.055 * s), legs, "LowerLeg." + sd, segs=8, rings=5)
        body.tube(kn, an + rig.Vector((0, 0, 0.02 * s)), 0.054 * s, 0.042 * s, legs, "LowerLeg." + sd, segs=8)
        # shoe: upper and sole
        toe = an + rig.Vector((0, -0.06, -0.05)) * s
        body.sphere(toe, (0.05 * s, 0.12 * s, 0.05 * s), look["shoes"], "Foot." + sd, segs=10, rings=6,
                    cut=lambda v: v.z < 0.012 * s)
        body.box(rig.Vector((toe.x, toe.y, 0.007 * s)), (0.1 * s, 0.24 * s, 0.014 * s), look["soles"],
                 "Foot." + sd)
    return body.finish("Body", arm)


def hair(body, look, H, s):
    c = look["hair"]
    style = look["hair_style"]
    hz = 0.115
    if style in ("beanie", "cap"):
        hat = look["hat"]
        # short hair showing at the back and sides
        body.sphere(H(0, 0.006, 0), (0.093 * s, 0.104 * s, 0.118 * s), c, "Head", segs=14, rings=9,
                    cut=lambda v: v.z < H(0, 0, -0.05)[2] or (v.y < H(0, -0.02, 0)[1] and v.z < H(0, 0, 0.05)[2]))
        if style == "beanie":
            body.sphere(H(0, 0.004, 0.012), (0.097 * s, 0.108 * s, 0.122 * s), hat, "Head", segs=14, rings=9,
                        cut=lambda v: v.z < H(0, 0, 0.045)[2])
            # the turned-up cuff, up to where the crown's lowest ring starts (no gap to see into)
            body.tube(H(0, 0.004, 0.03), H(0, 0.004, 0.08), 0.1 * s, 0.097 * s, shade(hat, 1.4), "Head", segs=14,
                      flat=1.1, caps=False)
            body.sphere(H(0, 0.004, 0.135), (0.03 * s, 0.03 * s, 0.03 * s), shade(hat, 1.4), "Head", segs=8, rings=5)
        else:
            body.sphere(H(0, 0.004, 0.012), (0.096 * s, 0.107 * s, 0.118 * s), hat, "Head", segs=14, rings=9,
                        cut=lambda v: v.z < H(0, 0, 0.055)[2])
            # the visor: the front half of a flat disc
            body.sphere(H(0, -0.075, 0.058), (0.085 * s, 0.085 * s, 0.01 * s), shade(hat, 0.8), "Head", segs=12,
                        rings=4, cut=lambda v: v.y > H(0, -0.06, 0)[1])
            body.sphere(H(0, 0.004, 0.125), (0.014 * s, 0.014 * s, 0.01 * s), shade(hat, 0.8), "Head", segs=6, rings=4)
        return
    front_cut = {"spiky": 0.05, "ponytail": 0.055, "bob": 0.045}[style]
    low = {"spiky": -0.05, "ponytail": -0.06, "bob": -0.085}[style]
    scale = 1.08 if style == "bob" else 1.0
    body.sphere(H(0, 0.008, 0.006), (0.094 * s * scale, 0.107 * s * scale, 0.121 * s), c, "Head", segs=14, rings=9,
                cut=lambda v: v.z < H(0, 0, low)[2] or (v.y < H(0, -0.03, 0)[1] and v.z < H(0, 0, front_cut)[2]))
    if style == "spiky":
        for i, (x, y, z, tx, ty) in enumerate(((0, -0.06, 0.1, 0, -25), (0.04, -0.03, 0.105, 18, -12),
                                               (-0.04, -0.03, 0.105, -18, -12), (0, 0.02, 0.115, 0, 5),
                                               (0.05, 0.03, 0.095, 25, 10), (-0.05, 0.03, 0.095, -25, 10))):
            a = rig.Vector(H(x, y, z - 0.02))
            tip = rig.Vector(H(x, y, z + 0.045))
            tip.x += math.sin(math.radians(tx)) * 0.04 * s
            tip.y += math.sin(math.radians(ty)) * 0.04 * s
            body.tube(a, tip, 0.03 * s, 0.004 * s, c, "Head", segs=5, smooth=False)
        # fringe over the forehead
        body.sphere(H(0, -0.075, 0.07), (0.07 * s, 0.035 * s, 0.03 * s), c, "Head", segs=8, rings=5)
    elif style == "ponytail":
        body.sphere(H(0, -0.07, 0.075), (0.075 * s, 0.035 * s, 0.035 * s), c, "Head", segs=8, rings=5)
        body.sphere(H(0, 0.105, 0.03), (0.028 * s, 0.028 * s, 0.028 * s), shade(c, 0.7), "Head", segs=8, rings=5)
        body.tube(H(0, 0.11, 0.03), H(0, 0.15, -0.16), 0.035 * s, 0.012 * s, c, "Head", segs=8)
    elif style == "bob":
        body.sphere(H(0, -0.07, 0.07), (0.085 * s, 0.04 * s, 0.04 * s), c, "Head", segs=8, rings=5)


# ---- clips ----------------------------------------------------------------------------------
# Frames at 30 per second, counted from 1. Loops end on their first pose.

REST_ARMS = sym("UpperArm", 0, -6, 0)


def relaxed(*parts, **kw):
    return pose(REST_ARMS, sym("LowerArm", -8), *parts, **kw)


def walk_keys(n, thigh, knee, arm, elbow, lean, bob):
    def step(k):  # left leg forward at k = 1, right at -1
        return pose(
            {"Spine": (lean, 0, -4 * k), "Chest": (0, 0, -5 * k), "Head": (-lean * 0.5, 0, 7 * k)},
            side("UpperLeg", (-thigh * k, 0, 0), (thigh * k, 0, 0)),
            side("LowerLeg", (knee * 0.3, 0, 0), (knee * 0.3, 0, 0)),
            side("Foot", (-10 * k, 0, 0), (10 * k, 0, 0)),
            side("UpperArm", (arm * k, -6, 0), (-arm * k, -6, 0)),
            side("LowerArm", (-elbow, 0, 0), (-elbow, 0, 0)),
            hips=(0, 0, -bob * 0.5))

    def passing(k):  # one leg under the body, the other swinging through with its knee bent
        return pose(
            {"Spine": (lean, 0, 0), "Chest": (0, 0, 0), "Head": (-lean * 0.5, 0, 0)},
            side("UpperLeg", (-thigh * 0.5 if k > 0 else 0, 0, 0), (-thigh * 0.5 if k < 0 else 0, 0, 0)),
            side("LowerLeg", (knee if k > 0 else 5, 0, 0), (knee if k < 0 else 5, 0, 0)),
            side("UpperArm", (0, -6, 0), (0, -6, 0)),
            side("LowerArm", (-elbow, 0, 0), (-elbow, 0, 0)),
            hips=(0, 0, bob * 0.5))

    q = n // 4
    return [(1, step(1)), (1 + q, passing(-1)), (1 + 2 * q, step(-1)), (1 + 3 * q, passing(1)), (1 + n, step(1))]


def loop(keys):
    return keys + [(keys[-1][0] + (keys[1][0] - keys[0][0]), keys[0][1])]


def clips():
    idle_a = relaxed({"Chest": (1, 0, 0)})
    idle_b = relaxed({"Chest": (-2, 0, 0), "Head": (-2, 0, 6)}, sym("UpperArm", 0, -8, 0))
    lying = dict(hips=(0, 0.55, -0.82))
    out = {
        "Idle": [(1, idle_a), (31, idle_b), (61, idle_a)],
        "Walk": walk_keys(32, 26, 45, 22, 12, 3, 0.04),
        "Run": walk_keys(20, 48, 95, 42, 85, 14, 0.07),
        # a thief waiting at a waypoint: looks left and right
        "LookAround": [
            (1, relaxed()),
            (20, relaxed({"Chest": (0, 0, 18), "Head": (0, 0, 45), "Neck": (0, 0, 10)})),
            (45, relaxed({"Chest": (0, 0, 18), "Head": (-5, 0, 45), "Neck": (0, 0, 10)})),
            (70, relaxed({"Chest": (0, 0, -18), "Head": (0, 0, -45), "Neck": (0, 0, -10)})),
            (95, relaxed({"Chest": (0, 0, -18), "Head": (-5, 0, -45), "Neck": (0, 0, -10)})),
            (120, relaxed()),
        ],
        # knocked backwards onto the floor
        "Fall": [
            (1, relaxed()),
            (6, pose({"Hips": (-12, 0, 0), "Chest": (-10, 0, 0), "Head": (-15, 0, 0)}, sym("UpperArm", -40, -50),
                     sym("LowerArm", -30), sym("UpperLeg", -20), sym("LowerLeg", 25), hips=(0, 0.08, -0.05),
                     jaw=2.5)),
            (16, pose({"Hips": (-80, 0, 0), "Chest": (-5, 0, 0), "Head": (10, 0, 0)}, sym("UpperArm", -20, -80),
                      sym("LowerArm", -20), sym("UpperLeg", -35), sym("LowerLeg", 30), hips=(0, 0.45, -0.72),
                      jaw=2.5)),
            (20, pose({"Hips": (-90, 0, 0), "Head": (-5, 0, 0)}, sym("UpperArm", 0, -85), sym("LowerArm", -10),
                      sym("UpperLeg", -12), sym("LowerLeg", 10), sym("Foot", 20), jaw=2.0, **lying)),
            (24, pose({"Hips": (-86, 0, 0), "Head": (4, 0, 0)}, sym("UpperArm", 0, -80), sym("LowerArm", -10),
                      sym("UpperLeg", -16), sym("LowerLeg", 14), sym("Foot", 20), jaw=1.6, hips=(0, 0.55, -0.79))),
            (30, pose({"Hips": (-90, 0, 0), "Head": (-2, 0, 12)}, sym("UpperArm", 0, -82), sym("LowerArm", -12),
                      sym("UpperLeg", -10), sym("LowerLeg", 10), sym("Foot", 20), jaw=1.4, **lying)),
        ],
        # jumps in fright at a mouse and lands sitting, leaning on the hands
        "MouseFall": [
            (1, relaxed()),
            (6, pose({"Chest": (-10, 0, 0), "Head": (-12, 0, 0)}, sym("UpperArm", -30, -110), sym("LowerArm", -30),
                     sym("UpperLeg", -30), sym("LowerLeg", 70), hips=(0, 0, 0.14), jaw=2.6)),
            (11, pose({"Chest": (-10, 0, 0), "Head": (-12, 0, 0)}, sym("UpperArm", -30, -120), sym("LowerArm", -30),
                      sym("UpperLeg", -45), sym("LowerLeg", 80), hips=(0, 0.05, 0.2), jaw=2.6)),
            (20, pose({"Hips": (-35, 0, 0), "Chest": (10, 0, 0), "Head": (5, 0, 0)}, sym("UpperArm", 35, -25),
                      sym("LowerArm", -5), sym("UpperLeg", -60), sym("LowerLeg", 10), hips=(0, 0.15, -0.8),
                      jaw=2.2)),
            (24, pose({"Hips": (-30, 0, 0), "Chest": (8, 0, 0), "Head": (8, 0, 0)}, sym("UpperArm", 38, -25),
                      sym("LowerArm", -5), sym("UpperLeg", -62), sym("LowerLeg", 12), hips=(0, 0.15, -0.78),
                      jaw=2.0)),
            (34, pose({"Hips": (-32, 0, 0), "Chest": (8, 0, 0), "Head": (5, 0, 15)}, sym("UpperArm", 36, -25),
                      sym("LowerArm", -5), sym("UpperLeg", -60), sym("LowerLeg", 10), hips=(0, 0.15, -0.8),
                      jaw=1.8)),
        ],
        # feet slide away forwards: up in the air, down on the back
        "SlipFall": [
            (1, relaxed()),
            (5, pose({"Hips": (-15, 0, 0), "Chest": (-5, 0, 0)}, sym("UpperArm", -60, -40), sym("LowerArm", -20),
                     side("UpperLeg", (-45, 0, 0), (-20, 0, 0)), hips=(0, 0.02, -0.02), jaw=2.2)),
            (10, pose({"Hips": (-50, 0, 0), "Chest": (5, 0, 0), "Head": (15, 0, 0)}, sym("UpperArm", -120, -40),
                      sym("LowerArm", -20), side("UpperLeg", (-80, 0, 0), (-60, 0, 0)), sym("LowerLeg", 10),
                      hips=(0, 0.2, -0.3), jaw=2.8)),
            (16, pose({"Hips": (-85, 0, 0), "Head": (10, 0, 0)}, sym("UpperArm", -40, -80), sym("LowerArm", -20),
                      side("UpperLeg", (-70, 0, 0), (-50, 0, 0)), sym("LowerLeg", 20), hips=(0, 0.5, -0.8), jaw=2.5)),
            (21, pose({"Hips": (-90, 0, 0), "Head": (-3, 0, 0)}, sym("UpperArm", 0, -85), sym("LowerArm", -10),
                      sym("UpperLeg", -15), sym("LowerLeg", 15), sym("Foot", 20), jaw=2.0, **lying)),
            (30, pose({"Hips": (-90, 0, 0), "Head": (0, 0, -12)}, sym("UpperArm", 0, -80), sym("LowerArm", -12),
                      sym("UpperLeg", -10), sym("LowerLeg", 10), sym("Foot", 20), jaw=1.5, **lying)),
        ],
        # fists up, shouting
        "Shout": loop([
            (1, pose({"Chest": (-8, 0, 0), "Head": (-12, 0, 0)}, sym("UpperArm", -40, -45), sym("LowerArm", -95),
                     hips=(0, 0, 0), jaw=3.0)),
            (11, pose({"Chest": (-12, 0, 0), "Head": (-16, 0, 0)}, sym("UpperArm", -60, -55), sym("LowerArm", -80),
                      hips=(0, 0, 0.02), jaw=3.4)),
        ]),
        # a shock: stiff, arms thrown out, shaking
        "ElectricTrue": loop([
            (1, pose({"Chest": (-8, 4, 0), "Head": (-20, 6, 0)}, sym("UpperArm", -10, -70), sym("LowerArm", -10),
                     sym("UpperLeg", 0, -8), hips=(0, 0, 0.03), jaw=2.6)),
            (3, pose({"Chest": (-12, -4, 0), "Head": (-26, -6, 0)}, sym("UpperArm", 10, -82), sym("LowerArm", -25),
                     sym("UpperLeg", 0, -12), hips=(0, 0, 0.06), jaw=3.2)),
        ]),
        "Happy": loop([
            (1, pose({"Chest": (-5, 0, 0)}, sym("UpperArm", -20, -150), sym("LowerArm", -20), hips=(0, 0, 0),
                     jaw=2.0)),
            (5, pose({"Chest": (3, 0, 0)}, sym("UpperArm", -20, -135), sym("LowerArm", -30), sym("UpperLeg", -25),
                     sym("LowerLeg", 45), hips=(0, 0, -0.07), jaw=1.6)),
            (11, pose({"Chest": (-8, 0, 0), "Head": (-10, 0, 0)}, sym("UpperArm", -15, -160), sym("LowerArm", -10),
                      sym("LowerLeg", 20), sym("Foot", 25), hips=(0, 0, 0.16), jaw=2.4)),
            (16, pose({"Chest": (-5, 0, 0)}, sym("UpperArm", -20, -150), sym("LowerArm", -20), jaw=2.0)),
        ]),
        "Pointing": [
            (1, relaxed()),
            (8, pose({"Chest": (0, 0, 8), "Head": (0, 0, -6)}, side("UpperArm", (0, -6, 0), (-88, -4, 0)),
                     side("LowerArm", (-8, 0, 0), (-4, 0, 0)), jaw=1.6)),
            (40, pose({"Chest": (0, 0, 10), "Head": (-3, 0, -8)}, side("UpperArm", (0, -8, 0), (-92, -2, 0)),
                      side("LowerArm", (-8, 0, 0), (-2, 0, 0)), jaw=1.3)),
            (60, pose({"Chest": (0, 0, 8), "Head": (0, 0, -6)}, side("UpperArm", (0, -6, 0), (-88, -4, 0)),
                      side("LowerArm", (-8, 0, 0), (-4, 0, 0)), jaw=1.6)),
        ],
        # cowering behind the forearms, trembling
        "Fear": loop([
            (1, pose({"Spine": (15, 0, 0), "Chest": (10, 0, 0), "Head": (10, 0, 0)}, sym("UpperArm", -70, -15),
                     sym("LowerArm", -120), sym("UpperLeg", -25), sym("LowerLeg", 40), sym("Foot", -15),
                     hips=(0, 0.05, -0.08), jaw=2.2)),
            (4, pose({"Spine": (16, 0, 2), "Chest": (11, 0, 0), "Head": (12, 0, -3)}, sym("UpperArm", -72, -13),
                     sym("LowerArm", -124), sym("UpperLeg", -26), sym("LowerLeg", 42), sym("Foot", -16),
                     hips=(0, 0.05, -0.085), jaw=2.5)),
        ]),
        "Talk": [
            (1, relaxed(jaw=1.0)),
            (10, relaxed(side("UpperArm", (-5, -6, 0), (-30, -10, 0)), side("LowerArm", (-8, 0, 0), (-70, 0, 10)),
                         {"Head": (3, 0, 5)}, jaw=2.2)),
            (20, relaxed(side("UpperArm", (-5, -6, 0), (-35, -25, 0)), side("LowerArm", (-8, 0, 0), (-80, 0, -20)),
                         {"Head": (-3, 0, 0)}, jaw=1.2)),
            (30, relaxed(side("UpperArm", (-5, -6, 0), (-30, -10, 0)), side("LowerArm", (-8, 0, 0), (-70, 0, 10)),
                         {"Head": (4, 0, -4)}, jaw=2.4)),
            (40, relaxed(side("UpperArm", (-5, -6, 0), (-40, -20, 0)), side("LowerArm", (-8, 0, 0), (-75, 0, -10)),
                         jaw=1.3)),
            (50, relaxed(side("UpperArm", (-5, -6, 0), (-30, -10, 0)), side("LowerArm", (-8, 0, 0), (-70, 0, 10)),
                         jaw=2.0)),
            (60, relaxed(jaw=1.0)),
        ],
        # a phone held at the left ear
        "PhTlk": loop([
            (1, pose(side("UpperArm", (-60, -20, 0), (0, -6, 0)), side("LowerArm", (-132, 0, 0), (-10, 0, 0)),
                     side("Hand", (0, 0, -20), (0, 0, 0)), {"Head": (0, 12, 0)}, jaw=1.0)),
            (16, pose(side("UpperArm", (-60, -20, 0), (-20, -8, 0)), side("LowerArm", (-132, 0, 0), (-60, 0, 0)),
                      side("Hand", (0, 0, -20), (0, 0, 0)), {"Head": (3, 12, 4)}, jaw=2.2)),
            (31, pose(side("UpperArm", (-60, -20, 0), (-10, -8, 0)), side("LowerArm", (-132, 0, 0), (-30, 0, 0)),
                      side("Hand", (0, 0, -20), (0, 0, 0)), {"Head": (-2, 12, -3)}, jaw=1.4)),
            (46, pose(side("UpperArm", (-60, -20, 0), (-20, -8, 0)), side("LowerArm", (-132, 0, 0), (-65, 0, 0)),
                      side("Hand", (0, 0, -20), (0, 0, 0)), {"Head": (3, 12, 2)}, jaw=2.0)),
        ]),
        "TlkWithBothHand": loop([
            (1, pose(sym("UpperArm", -30, -12), sym("LowerArm", -70, 0, 15), {"Head": (2, 0, 4)}, jaw=1.2)),
            (13, pose(sym("UpperArm", -35, -30), sym("LowerArm", -80, 0, -25), {"Head": (-3, 0, -3)}, jaw=2.4)),
            (25, pose(sym("UpperArm", -25, -10), sym("LowerArm", -65, 0, 20), {"Head": (4, 0, -5)}, jaw=1.4)),
            (37, pose(sym("UpperArm", -38, -35), sym("LowerArm", -85, 0, -30), {"Head": (-2, 0, 5)}, jaw=2.3)),
        ]),
        # bends at the knees and the back, takes something off the floor with the right hand
        "PickUp": [
            (1, relaxed()),
            (12, pose({"Spine": (35, 0, 0), "Chest": (20, 0, 0), "Head": (-15, 0, 0)},
                      side("UpperArm", (-20, -8, 0), (-50, -5, 0)), side("LowerArm", (-10, 0, 0), (-5, 0, 0)),
                      sym("UpperLeg", -75), sym("LowerLeg", 110), sym("Foot", -35), hips=(0, 0.12, -0.33))),
            (18, pose({"Spine": (35, 0, 0), "Chest": (20, 0, 0), "Head": (-15, 0, 0)},
                      side("UpperArm", (-20, -8, 0), (-45, -5, 0)), side("LowerArm", (-10, 0, 0), (-30, 0, 0)),
                      sym("UpperLeg", -75), sym("LowerLeg", 110), sym("Foot", -35), hips=(0, 0.12, -0.33))),
            (32, relaxed(side("UpperArm", (0, -6, 0), (-30, -6, 0)), side("LowerArm", (-8, 0, 0), (-70, 0, 0)))),
        ],
        # both hands hold a can out in front and tip it
        "Pour": [
            (1, relaxed()),
            (10, pose({"Spine": (8, 0, 0)}, sym("UpperArm", -55, 10), sym("LowerArm", -40),
                      sym("Hand", 0, 0, 0))),
            (22, pose({"Spine": (12, 0, 0), "Head": (12, 0, 0)}, sym("UpperArm", -60, 10), sym("LowerArm", -35),
                      side("Hand", (0, 25, 0), (0, 25, 0)))),
            (40, pose({"Spine": (12, 0, 0), "Head": (14, 0, 0)}, sym("UpperArm", -60, 10), sym("LowerArm", -35),
                      side("Hand", (0, 40, 0), (0, 40, 0)))),
            (50, pose({"Spine": (8, 0, 0)}, sym("UpperArm", -55, 10), sym("LowerArm", -40))),
            (60, relaxed()),
        ],
        # leaning into something heavy, short steps
        "Push": loop([
            (1, pose({"Spine": (22, 0, 0), "Head": (-18, 0, 0)}, sym("UpperArm", -78, 8), sym("LowerArm", -30),
                     side("UpperLeg", (-35, 0, 0), (15, 0, 0)), side("LowerLeg", (35, 0, 0), (10, 0, 0)),
                     hips=(0, 0.04, -0.05))),
            (13, pose({"Spine": (24, 0, 0), "Head": (-18, 0, 0)}, sym("UpperArm", -80, 8), sym("LowerArm", -22),
                      side("UpperLeg", (-10, 0, 0), (-10, 0, 0)), side("LowerLeg", (40, 0, 0), (40, 0, 0)),
                      hips=(0, 0.04, -0.07))),
            (25, pose({"Spine": (22, 0, 0), "Head": (-18, 0, 0)}, sym("UpperArm", -78, 8), sym("LowerArm", -30),
                      side("UpperLeg", (15, 0, 0), (-35, 0, 0)), side("LowerLeg", (10, 0, 0), (35, 0, 0)),
                      hips=(0, 0.04, -0.05))),
            (37, pose({"Spine": (24, 0, 0), "Head": (-18, 0, 0)}, sym("UpperArm", -80, 8), sym("LowerArm", -22),
                      side("UpperLeg", (-10, 0, 0), (-10, 0, 0)), side("LowerLeg", (40, 0, 0), (40, 0, 0)),
                      hips=(0, 0.04, -0.07))),
        ]),
    }
    # the Shout, Electric, Fear, Happy, PhTlk, Talk-with-both-hands and Push loops: keys[-1] is the first pose
    return out


def make(name, look, path):
    scene = base.reset()
    s = look["height"] / 1.75
    arm = rig.armature(scene, s)
    build_body(look, arm, s)
    arm.animation_data_create()
    for clip, keys in clips().items():
        rig.add_clip(arm, clip, keys, s, interpolation='LINEAR' if clip == "ElectricTrue" else 'BEZIER')
    base.export(path, animations=True, normals=False)


out = base.out_path("assets/models/people")
only = [a for a in sys.argv[sys.argv.index("--") + 2:]] if "--" in sys.argv else []
for name, look in PEOPLE.items():
    if only and name not in only:
        continue
    make(name, look, os.path.join(out, name + ".glb"))
