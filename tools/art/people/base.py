"""Shared helpers of the asset scripts (run inside Blender: blender -b --factory-startup -P ...).

Colours are given as display (sRGB) values, as everywhere else in the project; Blender keeps
linear values, so they are converted here. Exports are glTF binary with settings fixed in one
place, so every script writes its models the same way and a rerun writes the same bytes.
"""
import json
import os
import struct
import sys

import bpy


def reset():
    """An empty scene at 30 frames per second."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 30
    scene.frame_start = 1
    scene.frame_end = 1
    return scene


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def linear(rgb, a=1.0):
    return (srgb_to_linear(rgb[0]), srgb_to_linear(rgb[1]), srgb_to_linear(rgb[2]), a)


def material(name, rgb, image=None, alpha=1.0):
    """A plain material: base colour (display values), optionally a picture multiplied in."""
    m = bpy.data.materials.get(name)
    if m:
        return m
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nodes = m.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = linear(rgb, alpha)
    bsdf.inputs["Roughness"].default_value = 0.8
    if alpha < 1.0:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = 'BLEND'
    if image is not None:
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = image
        tex.interpolation = 'Linear'
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return m


def vertex_colour_material(name):
    """White, so the mesh's vertex colours (its COLOR_0) alone give its look: a whole character
    is one material, one draw."""
    return material(name, (1.0, 1.0, 1.0))


def image(name, width, height, pixels):
    """A picture from display-value RGBA floats (rows bottom to top, as Blender keeps them),
    packed into the .blend so the export embeds it."""
    img = bpy.data.images.new(name, width, height, alpha=True)
    img.colorspace_settings.name = 'sRGB'
    img.pixels.foreach_set(pixels)
    img.file_format = 'PNG'
    img.pack()
    return img


def export(path, animations=False, normals=True):
    """Writes the scene as .glb with the project's fixed settings. normals=False leaves the normals
    to the engine (smooth, from the triangles): Blender's own differ in their last bits from run
    to run, and the exporter's vertex order follows them, so a file with them is not
    reproducible."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format='GLB',
        export_copyright="",
        export_image_format='AUTO',
        export_texcoords=True,
        export_normals=normals,
        export_tangents=False,
        export_materials='EXPORT',
        export_colors=True,
        export_cameras=False,
        export_extras=False,
        export_yup=True,
        export_apply=True,
        export_animations=animations,
        export_frame_range=False,
        export_force_sampling=True,
        export_nla_strips=True,
        export_def_bones=False,
        export_optimize_animation_size=True,
        export_current_frame=False,
        export_skins=True,
        export_all_influences=False,
        export_morph=False,
        export_lights=False,
    )
    sort_triangles(path)
    print("wrote", path)


def sort_triangles(path):
    """Puts the triangles of every mesh in a fixed order (each starting at its lowest vertex,
    winding kept; the list sorted), rewriting the index data in place. Blender's exporter writes
    the same vertices and triangles on every run but not always in the same order."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    json_len = struct.unpack_from("<I", data, 12)[0]
    gltf = json.loads(bytes(data[20:20 + json_len]))
    bin_at = 20 + json_len + 8
    for mesh in gltf.get("meshes", []):
        for prim in mesh["primitives"]:
            if "indices" not in prim:
                continue
            acc = gltf["accessors"][prim["indices"]]
            view = gltf["bufferViews"][acc["bufferView"]]
            fmt = {5121: "B", 5123: "H", 5125: "I"}[acc["componentType"]]
            at = bin_at + view.get("byteOffset", 0) + acc.get("byteOffset", 0)
            n = acc["count"]
            idx = struct.unpack_from("<%d%s" % (n, fmt), data, at)
            tris = []
            for k in range(0, n - n % 3, 3):
                t = idx[k:k + 3]
                m = t.index(min(t))
                tris.append(t[m:] + t[:m])
            tris.sort()
            struct.pack_into("<%d%s" % (n - n % 3, fmt), data, at, *[i for t in tris for i in t])
    with open(path, "wb") as f:
        f.write(data)


def out_path(default):
    """The output path: the argument after '--' when given, else `default` (repository relative)."""
    if "--" in sys.argv:
        rest = sys.argv[sys.argv.index("--") + 1:]
        if rest:
            return rest[0]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    return os.path.join(root, default)
