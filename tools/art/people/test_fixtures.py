"""Small models the engine's tests load: tests/engine/render/fixtures/{rig,props}.glb.

rig.glb: two stacked boxes skinned to a two-bone armature (Root, Top), clips "Bend" (Top turns
45 degrees about X and back over 20 frames) and "Twist" (Top turns 90 degrees about the up axis).
props.glb: a "Table" node (red top, a 4x4 checker-textured top board) with a child "Lamp" one
metre above it, and a "Marker" on the table's left (+X in Blender).
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Quaternion

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import base  # noqa: E402


def box(name, size, at, mat):
    me = bpy.data.meshes.new(name)
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        v.co.x = v.co.x * size[0] + at[0]
        v.co.y = v.co.y * size[1] + at[1]
        v.co.z = v.co.z * size[2] + at[2]
    bm.to_mesh(me)
    bm.free()
    me.materials.append(mat)
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    return ob


def rig(path):
    scene = base.reset()
    data = bpy.data.armatures.new("Rig")
    arm = bpy.data.objects.new("Rig", data)
    scene.collection.objects.link(arm)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode='EDIT')
    root = data.edit_bones.new("Root")
    root.head, root.tail = (0, 0, 0), (0, 0, 1)
    top = data.edit_bones.new("Top")
    top.head, top.tail, top.parent = (0, 0, 1), (0, 0, 2), root
    bpy.ops.object.mode_set(mode='OBJECT')
    ob = box("Body", (0.5, 0.5, 1.0), (0, 0, 0.5), base.material("Blue", (0.2, 0.4, 0.8)))
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts[8:]:
        v.co.x *= 0.5
        v.co.y *= 0.5
        v.co.z += 1.5
    bm.to_mesh(ob.data)
    bm.free()
    low = ob.vertex_groups.new(name="Root")
    high = ob.vertex_groups.new(name="Top")
    low.add(list(range(8)), 1.0, 'REPLACE')
    high.add(list(range(8, 16)), 1.0, 'REPLACE')
    ob.parent = arm
    ob.modifiers.new("Armature", 'ARMATURE').object = arm
    arm.animation_data_create()
    for name, axis, deg in (("Bend", (1, 0, 0), 45), ("Twist", (0, 1, 0), 90)):
        act = bpy.data.actions.new(name)
        arm.animation_data.action = act
        pb = arm.pose.bones["Top"]
        pb.rotation_mode = 'QUATERNION'
        for frame, a in ((1, 0), (11, deg), (21, 0)):
            pb.rotation_quaternion = Quaternion(axis, math.radians(a))
            pb.keyframe_insert("rotation_quaternion", frame=frame)
        for fc in act.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = 'LINEAR'
        track = arm.animation_data.nla_tracks.new()
        track.name = name
        track.strips.new(name, 1, act)
        arm.animation_data.action = None
    base.export(path, animations=True)


def props(path):
    base.reset()
    px = []
    for y in range(4):
        for x in range(4):
            v = 1.0 if (x + y) % 2 == 0 else 0.0
            px += [v, v, v, 1.0]
    checker = base.image("Checker", 4, 4, px)
    table = box("Table", (1.4, 0.8, 0.1), (0, 0, 0.75), base.material("Red", (0.8, 0.2, 0.2)))
    board = box("Board", (1.2, 0.6, 0.02), (0, 0, 0.81), base.material("Checker", (1, 1, 1), checker))
    lamp = box("Lamp", (0.2, 0.2, 0.2), (0, 0, 0), base.material("Yellow", (1.0, 0.9, 0.2)))
    lamp.location = (0, 0, 1.0)
    lamp.parent = table
    marker = box("Marker", (0.1, 0.1, 0.1), (0, 0, 0), base.material("Yellow", (1.0, 0.9, 0.2)))
    marker.location = (0.6, 0, 0.9)
    board.parent = table
    base.export(path)


out = base.out_path("tests/engine/render/fixtures")
rig(os.path.join(out, "rig.glb"))
props(os.path.join(out, "props.glb"))
