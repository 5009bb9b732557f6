"""Shared helpers of the asset scripts (run inside Blender: blender -b --factory-startup -P ...).

Colours are given as display (sRGB) values, as everywhere else in the project; Blender keeps
linear values, so they are converted here. Exports are glTF binary with settings fixed in one
place, so every script writes its models the same way and a rerun writes the same bytes.
"""
import os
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


def export(path, animations=False):
    """Writes the scene as .glb with the project's fixed settings."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format='GLB',
        export_copyright="",
        export_image_format='AUTO',
        export_texcoords=True,
        export_normals=True,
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
    print("wrote", path)


def out_path(default):
    """The output path: the argument after '--' when given, else `default` (repository relative)."""
    if "--" in sys.argv:
        rest = sys.argv[sys.argv.index("--") + 1:]
        if rest:
            return rest[0]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    return os.path.join(root, default)
