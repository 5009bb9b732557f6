"""The people's skeleton, body parts and poses (run inside Blender, imported by characters.py).

Blender's axes: +Z up, a character faces -Y, its left hand on +X. Exported as glTF (+Y up, front
+Z) the engine sees the same character facing +Z.

Every body part is rigid: its vertices follow one bone with weight 1. Parts overlap at the joints
(a sphere at each shoulder, elbow and knee), so nothing opens up when a limb turns, and the skin
stays four influences a vertex (one used) for the GPU.

Poses are written as rotations in the armature's axes (degrees about X, Y, Z, applied X first):
for a bone that points up (spine, neck, head) +X leans it forward, +Y tilts it to its left, +Z
turns it to its left; for a bone that hangs down (arms, legs) +X swings it backwards. A right-side
bone is written as its left twin; `sym` mirrors it.
"""
import math

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

import base

# name, head, tail, parent (metres for a 1.75 m person; scaled by height)
BONES = [
    ("Hips", (0, 0, 0.95), (0, 0, 1.05), None),
    ("Spine", (0, 0, 1.05), (0, 0, 1.25), "Hips"),
    ("Chest", (0, 0, 1.25), (0, 0, 1.45), "Spine"),
    ("Neck", (0, 0, 1.45), (0, 0, 1.55), "Chest"),
    ("Head", (0, 0, 1.55), (0, 0, 1.75), "Neck"),
    ("Jaw", (0, -0.06, 1.58), (0, -0.10, 1.58), "Head"),
    ("UpperArm.L", (0.19, 0, 1.42), (0.21, 0, 1.15), "Chest"),
    ("LowerArm.L", (0.21, 0, 1.15), (0.22, -0.02, 0.91), "UpperArm.L"),
    ("Hand.L", (0.22, -0.02, 0.91), (0.22, -0.025, 0.80), "LowerArm.L"),
    ("UpperLeg.L", (0.095, 0, 0.93), (0.10, 0, 0.52), "Hips"),
    ("LowerLeg.L", (0.10, 0, 0.52), (0.10, 0.01, 0.09), "UpperLeg.L"),
    ("Foot.L", (0.10, 0.01, 0.09), (0.10, -0.11, 0.03), "LowerLeg.L"),
]


def mirrored(name):
    return name[:-2] + ".R" if name.endswith(".L") else name


def all_bones():
    out = []
    for name, head, tail, parent in BONES:
        out.append((name, head, tail, parent))
        if name.endswith(".L"):
            out.append((mirrored(name), (-head[0], head[1], head[2]), (-tail[0], tail[1], tail[2]),
                        mirrored(parent) if parent else None))
    return out


def bone_point(name, at="head", s=1.0):
    for n, head, tail, _ in all_bones():
        if n == name:
            p = head if at == "head" else tail
            return Vector(p) * s
    raise KeyError(name)


def armature(scene, s):
    data = bpy.data.armatures.new("Skeleton")
    arm = bpy.data.objects.new("Skeleton", data)
    scene.collection.objects.link(arm)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode='EDIT')
    made = {}
    for name, head, tail, parent in all_bones():
        b = data.edit_bones.new(name)
        b.head = Vector(head) * s
        b.tail = Vector(tail) * s
        b.roll = 0.0
        if parent:
            b.parent = made[parent]
        made[name] = b
    bpy.ops.object.mode_set(mode='OBJECT')
    return arm


class Body:
    """One mesh built part by part: each part has a display colour and the bone it follows."""

    def __init__(self, bones):
        self.bm = bmesh.new()
        self.col = self.bm.verts.layers.float_color.new("Col")
        self.deform = self.bm.verts.layers.deform.verify()
        self.groups = {name: i for i, name in enumerate(bones)}

    def _take(self, before, rgb, bone, smooth):
        faces = [f for f in self.bm.faces if f not in before]
        verts = {v for f in faces for v in f.verts}
        c = base.linear(rgb)
        for f in faces:
            f.smooth = smooth
        g = self.groups[bone]
        for v in verts:
            v[self.col] = c
            v[self.deform][g] = 1.0
        return faces, verts

    def sphere(self, centre, radii, rgb, bone, segs=10, rings=6, cut=None, smooth=True):
        """An ellipsoid; `cut(v)` true drops a vertex (for caps and half shapes)."""
        before = set(self.bm.faces)
        m = Matrix.Translation(Vector(centre)) @ Matrix.Diagonal((radii[0], radii[1], radii[2], 1.0))
        res = bmesh.ops.create_uvsphere(self.bm, u_segments=segs, v_segments=rings, radius=1.0, matrix=m)
        if cut:
            drop = [v for v in res["verts"] if cut(v.co)]
            if drop:
                bmesh.ops.delete(self.bm, geom=drop, context='VERTS')
        return self._take(before, rgb, bone, smooth)

    def tube(self, a, b, r1, r2, rgb, bone, segs=8, flat=1.0, caps=True, smooth=True):
        """A tapered tube from point a (radius r1) to b (r2); `flat` squeezes it front to back."""
        a, b = Vector(a), Vector(b)
        d = b - a
        rot = Vector((0, 0, 1)).rotation_difference(d.normalized()).to_matrix().to_4x4()
        m = Matrix.Translation((a + b) / 2) @ rot @ Matrix.Diagonal((1.0, flat, 1.0, 1.0))
        before = set(self.bm.faces)
        bmesh.ops.create_cone(self.bm, cap_ends=caps, cap_tris=True, segments=segs, radius1=r1, radius2=r2,
                              depth=d.length, matrix=m)
        return self._take(before, rgb, bone, smooth)

    def box(self, centre, size, rgb, bone, rot=None):
        before = set(self.bm.faces)
        m = Matrix.Translation(Vector(centre))
        if rot:
            m = m @ Euler([math.radians(x) for x in rot], 'XYZ').to_matrix().to_4x4()
        m = m @ Matrix.Diagonal((size[0], size[1], size[2], 1.0))
        bmesh.ops.create_cube(self.bm, size=1.0, matrix=m)
        return self._take(before, rgb, bone, False)

    def finish(self, name, arm):
        # triangulated here, by a fixed rule: the exporter's own choice of diagonals changes
        # from run to run
        bmesh.ops.triangulate(self.bm, faces=self.bm.faces[:], quad_method='FIXED', ngon_method='EAR_CLIP')
        me = bpy.data.meshes.new(name)
        self.bm.to_mesh(me)
        self.bm.free()
        me.materials.append(base.vertex_colour_material("People"))
        ob = bpy.data.objects.new(name, me)
        bpy.context.scene.collection.objects.link(ob)
        for bone in self.groups:
            ob.vertex_groups.new(name=bone)
        ob.parent = arm
        ob.modifiers.new("Armature", 'ARMATURE').object = arm
        return ob


# ---- poses ----------------------------------------------------------------------------------

def sym(name, rx=0.0, ry=0.0, rz=0.0):
    """Both sides of a limb, the right one mirrored."""
    return {name + ".L": (rx, ry, rz), name + ".R": (rx, -ry, -rz)}


def side(name, left, right):
    """Left and right given apart, the right one written as its left twin would be."""
    out = {name + ".L": left}
    out[name + ".R"] = (right[0], -right[1], -right[2])
    return out


def pose(*parts, hips=(0.0, 0.0, 0.0), jaw=1.0):
    """A pose: bone rotations merged from `parts`; hips: offset (x right... armature axes, metres:
    +Y is backwards, +Z up); jaw: how far the mouth is open (1 closed)."""
    p = {}
    for part in parts:
        p.update(part)
    return {"rot": p, "hips": hips, "jaw": jaw}


def apply_pose(arm, p, s):
    for pb in arm.pose.bones:
        pb.rotation_mode = 'QUATERNION'
        rest = pb.bone.matrix_local.to_quaternion()
        e = p["rot"].get(pb.name, (0.0, 0.0, 0.0))
        d = Euler([math.radians(x) for x in e], 'XYZ').to_quaternion()
        q = rest.inverted() @ d @ rest
        if q.w < 0:
            q.negate()
        pb.rotation_quaternion = q
        pb.location = (0.0, 0.0, 0.0)
        pb.scale = (1.0, 1.0, 1.0)
    hips = arm.pose.bones["Hips"]
    hips.location = hips.bone.matrix_local.to_quaternion().inverted() @ (Vector(p["hips"]) * s)
    jaw = arm.pose.bones["Jaw"]
    jaw.scale = (1.0, 1.0, p["jaw"])  # the jaw bone points forward: its local Z is up


def add_clip(arm, name, keys, s, interpolation='BEZIER'):
    """A clip from (frame, pose) keys, frames counted from 1 at 30 per second."""
    act = bpy.data.actions.new(name)
    arm.animation_data.action = act
    for frame, p in keys:
        apply_pose(arm, p, s)
        for pb in arm.pose.bones:
            pb.keyframe_insert("rotation_quaternion", frame=frame)
            if pb.name == "Hips":
                pb.keyframe_insert("location", frame=frame)
            if pb.name == "Jaw":
                pb.keyframe_insert("scale", frame=frame)
    for fc in act.fcurves:
        for kp in fc.keyframe_points:
            kp.interpolation = interpolation
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, keys[0][0], act)
    arm.animation_data.action = None
