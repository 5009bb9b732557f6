"""Modelling helpers for the house's models, run inside Blender (`blender -b -P <script>.py`).

A model is built from parts (rounded boxes, cylinders, lathed profiles, swept tubes) into one mesh,
each face carrying a colour from the model's palette. `Model.export` bakes ambient occlusion from
the model itself (and the floor or wall it stands against) into vertex colours and
writes one glTF binary: one mesh, one primitive, POSITION, NORMAL and COLOR_0, no material and no
texture, so the renderer draws every static model of a scene in its one colour batch.

Conventions (those of the scenes):
  - metres; Blender's +Z is up, the model stands on z = 0 (or hangs on a wall at y = 0, see
    `against`); the model's front faces Blender's -Y, which the exporter turns into glTF +Z, the
    direction the scenes' furniture faces (a sofa's seat, a shelf's books);
  - colours are given as scene files write them (display values, 0..1); COLOR_0 holds them as
    glTF wants, linear, and the engine's loader turns them back into display values;
  - everything is deterministic: fixed ray sets, no random numbers, sorted output. The same script
    and Blender version write the same bytes.
"""
import json
import math
import os
import struct
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector
from mathutils.bvhtree import BVHTree

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def out_dir():
    """Where models go: assets/models, or the folder after `--` on the command line."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    return argv[0] if argv else os.path.join(ROOT, "assets", "models")


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for c in (bpy.data.meshes, bpy.data.materials, bpy.data.objects):
        for x in list(c):
            c.remove(x)


def rgb(*c):
    """A colour as scene files write it, 0..1; three values are opaque."""
    return tuple(c) + (1.0,) if len(c) == 3 else tuple(c)


def _linear(v):
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def shade(c, k):
    return tuple(min(1.0, v * k) for v in c[:3]) + (c[3],)


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(4))


def _xform(loc=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    m = Matrix.Translation(Vector(loc))
    m = m @ (Matrix.Rotation(math.radians(rot[2]), 4, "Z") @ Matrix.Rotation(math.radians(rot[1]), 4, "Y")
             @ Matrix.Rotation(math.radians(rot[0]), 4, "X"))
    s = Matrix.Identity(4)
    for i in range(3):
        s[i][i] = scale[i]
    return m @ s


def _bevel_edges(bm, edges, r, seg):
    if r <= 0 or not edges:
        return
    bmesh.ops.bevel(bm, geom=list(edges), offset=r, offset_type="OFFSET", segments=seg, profile=0.5,
                    affect="EDGES", clamp_overlap=True)


class Model:
    """One model under construction. Parts are added in the model's frame (see the module doc)."""

    def __init__(self, name):
        self.name = name
        self.bm = bmesh.new()
        self.palette = []  # colours; each face names one by the face layer "color"
        self.bm.faces.layers.int.new("color")
        self.occluders = []  # extra planes for the AO bake: ("floor", z) or ("wall", y)

    # --- adding geometry -------------------------------------------------------------------
    def _merge(self, part, color, m):
        """Appends the bmesh `part` transformed by `m`, every new face coloured `color`."""
        bmesh.ops.transform(part, matrix=m, verts=part.verts)
        me = bpy.data.meshes.new("tmp")
        part.to_mesh(me)
        part.free()
        before = len(self.bm.faces)
        self.bm.from_mesh(me)
        bpy.data.meshes.remove(me)
        if color not in self.palette:
            self.palette.append(color)
        ci = self.palette.index(color)
        self.bm.faces.ensure_lookup_table()
        layer = self.bm.faces.layers.int["color"]  # looked up anew: from_mesh remakes the layers
        for i in range(before, len(self.bm.faces)):
            self.bm.faces[i][layer] = ci

    def box(self, size, loc, color, r=0.015, seg=2, rot=(0, 0, 0), top_only=False):
        """A box `size` (x, y, z) centred at `loc`, its edges rounded by `r` (top edges only with
        `top_only`)."""
        b = bmesh.new()
        bmesh.ops.create_cube(b, size=1.0)
        bmesh.ops.scale(b, vec=Vector(size), verts=b.verts)
        r = min(r, min(size) * 0.45)
        # Triangle budget (the software renderer draws the whole house every frame): bevels under a
        # centimetre are left out, and only big rounds get more than one segment.
        if r < 0.01:
            r = 0.0
        seg = min(seg, 2 if r >= 0.1 else 1)
        if top_only:
            top = max(v.co.z for v in b.verts)
            edges = [e for e in b.edges if all(abs(v.co.z - top) < 1e-6 for v in e.verts)]
        else:
            edges = b.edges
        _bevel_edges(b, edges, r, seg)
        self._merge(b, color, _xform(loc, rot))

    def cyl(self, radius, height, loc, color, n=16, r=0.0, seg=1, rot=(0, 0, 0), radius2=None, caps=True):
        """A cylinder (or cone with `radius2`) along the part's Z, centred at `loc`, rim rounded by `r`."""
        n = min(n, 12)  # triangle budget
        b = bmesh.new()
        bmesh.ops.create_cone(b, cap_ends=caps, cap_tris=False, segments=n, radius1=radius,
                              radius2=radius if radius2 is None else radius2, depth=height)
        if r > 0:
            rim = [e for e in b.edges if all(abs(abs(v.co.z) - height / 2) < 1e-6 for v in e.verts)
                   and e.is_boundary is False and len(e.link_faces) == 2
                   and abs(e.link_faces[0].normal.z) + abs(e.link_faces[1].normal.z) > 0.5
                   and abs(e.link_faces[0].normal.z) + abs(e.link_faces[1].normal.z) < 1.5]
            _bevel_edges(b, rim, min(r, height * 0.45, radius * 0.45), seg)
        self._merge(b, color, _xform(loc, rot))

    def sphere(self, radius, loc, color, seg=12, rings=8, scale=(1, 1, 1), rot=(0, 0, 0)):
        seg, rings = min(seg, 10), min(rings, 6)  # triangle budget
        b = bmesh.new()
        bmesh.ops.create_uvsphere(b, u_segments=seg, v_segments=rings, radius=radius)
        self._merge(b, color, _xform(loc, rot, scale))

    def lathe(self, profile, loc, color, n=16, rot=(0, 0, 0), scale=(1, 1, 1), close=True):
        """Spins `profile`, [(radius, z), ...] from bottom to top, about the part's Z. A radius of 0
        at an end closes it with a point; else `close` caps the ends flat."""
        n = min(n, 14)  # triangle budget
        b = bmesh.new()
        rings = []
        for (rad, z) in profile:
            if rad <= 1e-6:
                rings.append([b.verts.new((0.0, 0.0, z))])
                continue
            rings.append([b.verts.new((rad * math.cos(2 * math.pi * i / n), rad * math.sin(2 * math.pi * i / n), z))
                          for i in range(n)])
        for a, c in zip(rings, rings[1:]):
            if len(a) == 1 and len(c) == 1:
                continue
            for i in range(n):
                j = (i + 1) % n
                if len(a) == 1:
                    b.faces.new((a[0], c[i], c[j]))
                elif len(c) == 1:
                    b.faces.new((a[i], c[0], a[j]))
                else:
                    b.faces.new((a[i], c[i], c[j], a[j]))
        if close:
            if len(rings[0]) > 1:
                b.faces.new(list(reversed(rings[0])))
            if len(rings[-1]) > 1:
                b.faces.new(rings[-1])
        bmesh.ops.recalc_face_normals(b, faces=b.faces)
        self._merge(b, color, _xform(loc, rot, scale))

    def tube(self, points, radii, color, n=10, caps=True):
        """A tube swept along `points` (model frame) with a radius per point."""
        b = bmesh.new()
        pts = [Vector(p) for p in points]
        rings = []
        prev_side = None
        for k, p in enumerate(pts):
            t = (pts[min(k + 1, len(pts) - 1)] - pts[max(k - 1, 0)]).normalized()
            if prev_side is None:
                helper = Vector((0, 0, 1)) if abs(t.z) < 0.9 else Vector((1, 0, 0))
                side = t.cross(helper).normalized()
            else:  # parallel transport keeps the rings from twisting
                side = (prev_side - t * prev_side.dot(t)).normalized()
            prev_side = side
            up = t.cross(side).normalized()
            rings.append([b.verts.new(p + (side * math.cos(2 * math.pi * i / n) + up * math.sin(2 * math.pi * i / n))
                                      * radii[k]) for i in range(n)])
        for a, c in zip(rings, rings[1:]):
            for i in range(n):
                j = (i + 1) % n
                b.faces.new((a[i], a[j], c[j], c[i]))
        if caps:
            b.faces.new(list(reversed(rings[0])))
            b.faces.new(rings[-1])
        bmesh.ops.recalc_face_normals(b, faces=b.faces)
        self._merge(b, color, Matrix.Identity(4))

    def quad(self, corners, color):
        """A flat polygon through `corners` (model frame), facing by the right-hand rule."""
        b = bmesh.new()
        b.faces.new([b.verts.new(c) for c in corners])
        self._merge(b, color, Matrix.Identity(4))

    def against(self, kind, at=0.0):
        """The model stands on a floor (`"floor"`, at z) or hangs on a wall (`"wall"`, at y, behind
        the model): the AO bake darkens what touches it."""
        self.occluders.append((kind, at))
        return self

    # --- baking and export -----------------------------------------------------------------
    def _occluder_tree(self):
        bm = self.bm.copy()
        for kind, at in self.occluders:
            s = 20.0
            if kind == "floor":
                vs = [bm.verts.new((x, y, at)) for (x, y) in ((-s, -s), (s, -s), (s, s), (-s, s))]
            else:
                vs = [bm.verts.new((x, at, z)) for (x, z) in ((-s, -s), (s, -s), (s, s), (-s, s))]
            bm.faces.new(vs)
        tree = BVHTree.FromBMesh(bm)
        bm.free()
        return tree

    def export(self, rel_path, ao=0.55, ao_radius=0.25, smooth_angle=40.0, rays=24):
        """Bakes AO into the vertices' colours and writes `rel_path` (under the models folder).

        Edges between faces of different colours or sharper than `smooth_angle` are split first, so
        every vertex has one colour and one normal. The file is written here, not by Blender's
        exporter: its 3.4 release reads per-corner colours by the wrong index, and its normals
        differ in the last bit from run to run."""
        bm = self.bm
        bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
        layer = bm.faces.layers.int["color"]
        limit = math.radians(smooth_angle)
        sharp = [e for e in bm.edges if len(e.link_faces) != 2 or e.link_faces[0][layer] != e.link_faces[1][layer]
                 or e.calc_face_angle(0.0) > limit]
        bmesh.ops.split_edges(bm, edges=sharp)
        bm.verts.ensure_lookup_table()
        bm.normal_update()
        tree = self._occluder_tree()
        dirs = _hemisphere(rays)
        vert_colors = []
        for v in bm.verts:
            faces = list(v.link_faces)
            n = v.normal.copy()
            if n.length < 1e-9:
                n = faces[0].normal.copy() if faces else Vector((0, 0, 1))
            if n.length < 1e-9:
                n = Vector((0, 0, 1))
            helper = Vector((0, 0, 1)) if abs(n.z) < 0.9 else Vector((1, 0, 0))
            tx = n.cross(helper).normalized()
            ty = n.cross(tx)
            base = self.palette[faces[0][layer]] if faces else (1.0, 1.0, 1.0, 1.0)
            # nudged off the surface and a little into the faces it joins
            inward = Vector((0, 0, 0))
            for f in faces:
                inward += f.calc_center_median() - v.co
            p = v.co + (inward / max(1, len(faces))) * 0.02 + n * 0.002
            occ = 0.0
            for (dx, dy, dz) in dirs:
                d = tx * dx + ty * dy + n * dz
                hit = tree.ray_cast(p, d, ao_radius)
                if hit[0] is not None:
                    occ += 1.0 - (hit[3] / ao_radius)
            k = 1.0 - ao * (occ / len(dirs))
            vert_colors.append(tuple(round(_linear(base[i] * k), 5) for i in range(3)) + (base[3],))
        bmesh.ops.triangulate(bm, faces=bm.faces[:], quad_method="FIXED", ngon_method="EAR_CLIP")
        bm.verts.index_update()
        tris = [[v.index for v in f.verts] for f in bm.faces]
        normals = _vertex_normals([tuple(v.co) for v in bm.verts], tris)
        positions = [tuple(v.co) for v in bm.verts]
        bm.free()
        path = os.path.join(out_dir(), rel_path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        _write_glb(path, self.name, positions, normals, vert_colors, tris)
        print(f"model {rel_path}: {len(tris)} triangles")
        return len(tris)


def _vertex_normals(pos, tris):
    """Area-weighted vertex normals, summed in a fixed order (Blender's own normals differ in the
    last bit from run to run)."""
    acc = [[0.0, 0.0, 0.0] for _ in pos]
    for t in tris:
        a, b, c = pos[t[0]], pos[t[1]], pos[t[2]]
        u = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
        v = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        for i in t:
            acc[i][0] += n[0]
            acc[i][1] += n[1]
            acc[i][2] += n[2]
    out = []
    for n in acc:
        ln = math.sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2])
        out.append((n[0] / ln, n[1] / ln, n[2] / ln) if ln > 1e-20 else (0.0, 0.0, 1.0))
    return out


def _write_glb(path, name, positions, normals, colors, tris):
    """One mesh, one primitive: POSITION, NORMAL, COLOR_0 (linear RGBA floats), triangle indices.
    Blender's frame (Z up, front -Y) becomes glTF's (Y up, front +Z): (x, y, z) -> (x, z, -y)."""
    f32 = lambda v: struct.unpack("<f", struct.pack("<f", v))[0]  # noqa: E731
    # Vertices merged and sorted, triangles sorted: the file depends on the geometry alone, not on
    # the order bmesh happened to keep it in.
    keys = [tuple(f32(c) for c in (p[0], p[2], -p[1], n[0], n[2], -n[1]) + tuple(col))
            for p, n, col in zip(positions, normals, colors)]
    order = sorted(set(keys))
    where = {k: i for i, k in enumerate(order)}
    remap = [where[k] for k in keys]
    out_tris = set()
    for t in tris:
        a, b, c = remap[t[0]], remap[t[1]], remap[t[2]]
        if a == b or b == c or a == c:
            continue
        r = min(range(3), key=lambda i: (a, b, c)[i])
        out_tris.add(((a, b, c)[r], (a, b, c)[(r + 1) % 3], (a, b, c)[(r + 2) % 3]))
    tris = sorted(out_tris)
    pos = [k[0:3] for k in order]
    nrm = [k[3:6] for k in order]
    colors = [k[6:10] for k in order]
    idx = [i for t in tris for i in t]
    big = len(pos) > 65535
    chunks = [
        struct.pack(f"<{3 * len(pos)}f", *[c for p in pos for c in p]),
        struct.pack(f"<{3 * len(nrm)}f", *[c for n in nrm for c in n]),
        struct.pack(f"<{4 * len(colors)}f", *[c for col in colors for c in col]),
        struct.pack(f"<{len(idx)}{'I' if big else 'H'}", *idx),
    ]
    views, offset, blob = [], 0, b""
    for k, ch in enumerate(chunks):
        ch += b"\0" * ((4 - len(ch) % 4) % 4)
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(ch), "target": 34963 if k == 3 else 34962})
        offset += len(ch)
        blob += ch
    lo = [f32(min(p[i] for p in pos)) for i in range(3)]
    hi = [f32(max(p[i] for p in pos)) for i in range(3)]
    doc = {
        "asset": {"version": "2.0", "generator": "prankhouse tools/art/phart.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2},
                                                 "indices": 3, "mode": 4}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": len(pos), "type": "VEC3", "min": lo, "max": hi},
            {"bufferView": 1, "componentType": 5126, "count": len(nrm), "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": len(colors), "type": "VEC4"},
            {"bufferView": 3, "componentType": 5125 if big else 5123, "count": len(idx), "type": "SCALAR"},
        ],
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    js = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    js += b" " * ((4 - len(js) % 4) % 4)
    total = 12 + 8 + len(js) + 8 + len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<4sII", b"glTF", 2, total))
        f.write(struct.pack("<I4s", len(js), b"JSON") + js)
        f.write(struct.pack("<I4s", len(blob), b"BIN\0") + blob)


def _hemisphere(n):
    """`n` cosine-weighted directions about +Z (a Fibonacci spiral: fixed, evenly spread)."""
    out = []
    golden = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        u = (i + 0.5) / n
        r = math.sqrt(u)
        a = i * golden
        out.append((r * math.cos(a), r * math.sin(a), math.sqrt(max(0.0, 1 - u))))
    return out
