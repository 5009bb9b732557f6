#!/usr/bin/env python3
"""Writes assets/scenes/templates/house.json: the two-storey house every level plays in.

Furniture is built from boxes (a MeshRenderer and a BoxCollider each, navigationStatic so the
navigation mesh and the player's capsule go round it). Run again after editing the tables below.
Coordinates: metres, X east, Z north, Y up; the ground floor is at y 0, the upper floor at y 3.
"""
import json
import os

WALL = [0.88, 0.84, 0.76, 1]


def box(name, pos, size, color, solid=True, mesh="Box"):
    comps = {"MeshRenderer": {"mesh": mesh, "color": color, "isStatic": True}}
    if solid:
        comps["BoxCollider"] = {}
    return {"name": name, "position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in size],
            "components": comps}


def model(path, pos=(0, 0, 0), rot=0, static=True):
    """The look of a piece: a model of assets/models/house (tools/art/house_models.py)."""
    return {"name": "Model", "position": [round(v, 3) for v in pos], "rotation": [0, rot, 0],
            "components": {"ModelRenderer": {"model": f"models/house/{path}.glb", "isStatic": static}}}


def collider(name, pos, size):
    """An invisible solid box (the model shows the piece)."""
    return {"name": name, "position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in size],
            "components": {"BoxCollider": {}}}


def piece(name, x, z, parts, y=0.0, rot=0, look=None, look_rot=0):
    """A piece of furniture at (x, y, z) turned `rot` degrees about Y; parts are boxes in its frame.
    With `look` (a model name) the solid parts stay as invisible colliders and the model is seen."""
    if look is None:
        kids = [box(n, p, s, c, solid) for (n, p, s, c, solid) in parts]
    else:
        kids = [collider(n, p, s) for (n, p, s, c, solid) in parts if solid] + [model(look, rot=look_rot)]
    return {"name": name, "position": [x, y, z], "rotation": [0, rot, 0], "children": kids}


def furnish(name, pos, size, look, rot=0, solid=True, base=None):
    """A boxy piece centred at `pos` of `size` seen as the model `look` turned `rot` about Y; the
    model stands on the box's bottom (or at height `base`)."""
    y0 = pos[1] - size[1] / 2 if base is None else base
    kids = [collider("Solid", [0, pos[1] - y0, 0], size)] if solid else []
    return {"name": name, "position": [round(pos[0], 3), round(y0, 3), round(pos[2], 3)],
            "children": kids + [model(look, rot=rot)]}


def sofa(name, x, z, rot=0, color=(0.3, 0.42, 0.55, 1), look="sofa"):
    c = list(color)
    d = [v * 0.8 for v in c[:3]] + [1]
    return piece(name, x, z, [
        ("Seat", [0, 0.22, 0], [2.0, 0.44, 0.9], c, True),
        ("Back", [0, 0.6, -0.35], [2.0, 0.5, 0.2], d, True),
        ("ArmL", [-0.92, 0.55, 0.0], [0.18, 0.3, 0.9], d, True),
        ("ArmR", [0.92, 0.55, 0.0], [0.18, 0.3, 0.9], d, True),
        ("Cushion", [0, 0.5, 0.05], [1.7, 0.1, 0.7], [min(1, v * 1.15) for v in c[:3]] + [1], False),
    ], rot=rot, look=look)


def table(name, x, z, w=1.4, d=0.8, color=(0.45, 0.3, 0.18, 1), rot=0, h=0.75, look=None):
    c = list(color)
    parts = [("Top", [0, h - 0.03, 0], [w, 0.06, d], c, True)]
    for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        parts.append((f"Leg{i}", [sx * (w / 2 - 0.06), (h - 0.06) / 2, sz * (d / 2 - 0.06)], [0.06, h - 0.06, 0.06], c, False))
    return piece(name, x, z, parts, rot=rot, look=look)


def chair(name, x, z, rot=0, color=(0.5, 0.34, 0.2, 1), y=0.0):
    c = list(color)
    return piece(name, x, z, [
        ("Seat", [0, 0.45, 0], [0.45, 0.05, 0.45], c, True),
        ("Back", [0, 0.7, -0.2], [0.45, 0.5, 0.04], c, True),
        ("Legs", [0, 0.21, 0], [0.4, 0.42, 0.4], [v * 0.8 for v in c[:3]] + [1], False),
    ], rot=rot, y=y, look="chair")


def counter(name, x, z, w, rot=0, look=None):
    return piece(name, x, z, [
        ("Base", [0, 0.44, 0], [w, 0.88, 0.6], [0.92, 0.92, 0.9, 1], True),
        ("Top", [0, 0.9, 0], [w + 0.02, 0.04, 0.62], [0.25, 0.25, 0.27, 1], False),
    ], rot=rot, look=look, look_rot=180)


def shelf(name, x, z, rot=0, w=1.0, h=1.8, look="bookshelf"):
    wood = [0.55, 0.4, 0.28, 1]
    parts = [("Frame", [0, h / 2, 0], [w, h, 0.35], wood, True)]
    cols = [[0.7, 0.2, 0.2, 1], [0.2, 0.4, 0.7, 1], [0.85, 0.75, 0.3, 1], [0.25, 0.55, 0.3, 1]]
    for i in range(3):
        parts.append((f"Books{i}", [0, 0.35 + i * 0.55, 0.12], [w * 0.85, 0.28, 0.14], cols[i % 4], False))
    return piece(name, x, z, parts, rot=rot, look=look)


def bed(name, x, z, rot=0, y=0.0):
    return piece(name, x, z, [
        ("Frame", [0, 0.22, 0], [1.6, 0.44, 2.1], [0.45, 0.3, 0.2, 1], True),
        ("Mattress", [0, 0.5, 0.05], [1.5, 0.14, 1.95], [0.95, 0.95, 0.92, 1], False),
        ("Blanket", [0, 0.58, 0.35], [1.52, 0.04, 1.3], [0.35, 0.5, 0.75, 1], False),
        ("Pillow", [0, 0.62, -0.75], [1.1, 0.12, 0.35], [1, 1, 1, 1], False),
        ("Head", [0, 0.6, -1.02], [1.6, 1.2, 0.08], [0.45, 0.3, 0.2, 1], True),
    ], rot=rot, y=y, look="bed")


def rug(name, x, z, w, d, color, y=0.0):
    return {"name": name, "position": [x, y + 0.005, z], "scale": [w, 1, d],
            "components": {"MeshRenderer": {"mesh": "Plane", "color": color, "isStatic": True}}}


def lamp(name, x, z, y=0.0):
    return piece(name, x, z, [
        ("Pole", [0, 0.8, 0], [0.05, 1.6, 0.05], [0.2, 0.2, 0.2, 1], True),
        ("Shade", [0, 1.6, 0], [0.4, 0.3, 0.4], [0.98, 0.92, 0.7, 1], False),
    ], y=y, look="floor_lamp")


def plant(name, x, z, y=0.0):
    return piece(name, x, z, [
        ("Pot", [0, 0.2, 0], [0.35, 0.4, 0.35], [0.6, 0.35, 0.25, 1], True),
        ("Leaves", [0, 0.75, 0], [0.6, 0.7, 0.6], [0.2, 0.5, 0.22, 1], False),
    ], y=y, look="plant")


def stairs(name, x0, x1, z0, z1, rise, steps):
    """Steps climbing north from z0 to z1 between x0 and x1, up to `rise`."""
    parts = []
    run = (z1 - z0) / steps
    for i in range(steps):
        h = rise * (i + 1) / steps
        parts.append(box(f"Step{i}", [(x0 + x1) / 2, h / 2, z0 + run * (i + 0.5)], [x1 - x0, h, run],
                         [0.6, 0.45, 0.3, 1] if i % 2 else [0.66, 0.5, 0.34, 1]))
    return {"name": name, "children": parts}


def thief_volumes(prefix, door, x0, width, depth=0.0):
    """The trigger volumes by which thieves (tag "Theif") open a door and close it behind them
    (TrigerForTheifsToOpenORCloseDoors), in the frame of a door in a wall along x from `x0` over
    `width` at z `depth`, its front side towards -z: the way through (opens on entry, closes 1 s
    after the thief leaves it) reaches 1.2 m to both sides; beyond it, one volume on each side
    chooses the opening that swings away from a thief coming from there."""
    def vol(name, z, d, flags):
        return {"name": prefix + name, "position": [round(x0 + width / 2, 3), 0, round(depth + z, 3)],
                "components": {"BoxCollider": {"center": [0, 1, 0], "size": [round(width + 0.4, 3), 2, d],
                                               "isTrigger": True, "ignoreRaycast": True,
                                               "navigationStatic": False},
                               "TrigerForTheifsToOpenORCloseDoors": dict({"DoorScript": door}, **flags)}}
    return [vol("Way", 0.0, 2.4, {"BigCollider": True}),
            vol("Front", -1.8, 1.0, {"FrontBool": True}),
            vol("Back", 1.8, 1.0, {"BackBool": True})]


def hinged_door(name, hinge, width, yaw=0):
    """A door hinged at `hinge` (x, z; at a gap's west post; in an east or west wall at its north
    post with `yaw` 90, or its south post with -90), with its sound, the look-at collider of its
    back side and the thieves' volumes; opened by the player's door button and by thieves walking
    through. It opens 165 degrees, to lie along the wall beside the gap: an open door is no
    obstacle on the way through (the navigation mesh does not know the doors)."""
    door = {"name": "Door", "tag": "Doors",
            "components": {"AudioSource": {"clip": "door", "volume": 0.8},
                           "BoxCollider": {"center": [round(width / 2, 3), 1.05, 0], "size": [width, 2.1, 0.06],
                                           "navigationStatic": False},
                           "InteractiveObject": {"openPosition": [0, -165, 0], "openPosition2": [0, 165, 0],
                                                 "closedPosition": [0, 0, 0], "animationTime": 0.8,
                                                 "movementType": 1}},
            "children": [
                dict(model("door_leaf", rot=180, static=False), scale=[width, 1, 1]),
                {"name": "Back", "tag": "B", "position": [round(width / 2, 3), 1.05, 0.045],
                 "components": {"BoxCollider": {"size": [width, 2.1, 0.02], "navigationStatic": False}}}]}
    return {"name": name, "position": [hinge[0], 0, hinge[1]], "rotation": [0, yaw, 0],
            "children": [door] + thief_volumes("Thief", "../Door", 0.0, width)}


UP = 3.0  # upper floor height

rooms = [
    # Ground floor.
    {"name": "Hall", "min": [0, 0], "max": [4, 6], "y": 0,
     "doors": [{"side": "south", "at": 2.6, "width": 1.2, "name": "FrontDoor"},
               {"side": "east", "at": 3.0, "width": 1.2, "name": "LivingDoor"},
               {"side": "north", "at": 2.6, "width": 1.2, "name": "DiningDoor"}]},
    {"name": "LivingRoom", "min": [4, 0], "max": [11, 7], "y": 0, "walls": ["north", "south", "east"],
     "doors": [{"side": "north", "at": 3.5, "width": 1.4, "name": "KitchenDoorway"},
               {"side": "east", "at": 3.5, "width": 1.4, "name": "GarageDoor"}]},
    {"name": "Kitchen", "min": [4, 7], "max": [11, 12], "y": 0, "walls": ["north", "east"]},
    {"name": "DiningRoom", "min": [0, 6], "max": [4, 12], "y": 0, "walls": ["north", "west", "east"],
     "doors": [{"side": "east", "at": 3.0, "width": 1.2, "name": "KitchenDoor"}]},
    {"name": "Garage", "min": [11, 0], "max": [17, 7], "y": 0, "walls": ["north", "south", "east"],
     "doors": [{"side": "south", "at": 3.0, "width": 2.6, "name": "GarageGate"},
               {"side": "north", "at": 1.0, "width": 1.0, "name": "LaundryDoor"}]},
    {"name": "Laundry", "min": [11, 7], "max": [15, 12], "y": 0, "walls": ["north", "east"]},
    # Upper floor over the living room, kitchen and dining room; the hall is open to the roof.
    {"name": "Gallery", "min": [0, 0], "max": [4, 6], "y": UP, "walls": ["west", "south"], "floor": None},
    {"name": "Bedroom", "min": [4, 0], "max": [11, 7], "y": UP,
     "doors": [{"side": "west", "at": 5.3, "width": 1.0, "name": "BedroomDoor"},
               {"side": "north", "at": 3.5, "width": 1.0, "name": "StudyDoor"}]},
    {"name": "Study", "min": [4, 7], "max": [11, 12], "y": UP, "walls": ["north", "east"]},
    {"name": "Bathroom", "min": [0, 6], "max": [4, 12], "y": UP, "walls": ["north", "west", "south", "east"],
     "doors": [{"side": "south", "at": 2.6, "width": 1.0, "name": "BathroomDoor"}]},
]

furniture = {
    "Hall": [
        rug("Runner", 2.6, 3.0, 1.2, 4.0, [0.55, 0.2, 0.18, 1]),
        stairs("Stairs", 0.15, 1.75, 1.0, 5.0, UP, 15),
        box("Landing", [2.0, UP - 0.05, 5.5], [3.8, 0.1, 1.0], [0.6, 0.45, 0.3, 1]),
        box("Rail", [2.85, UP + 0.45, 5.0], [2.1, 0.9, 0.05], [0.4, 0.28, 0.2, 1]),
        plant("Plant", 3.5, 0.6),
        furnish("CoatRack", [3.7, 0.9, 4.2], [0.3, 1.8, 0.3], "coat_rack"),
        # Doors the thieves open on their rounds (and the player with the door button).
        hinged_door("DiningDoorLeaf", (2.0, 6.0), 1.2),
    ],
    "LivingRoom": [
        rug("Rug", 7.5, 3.2, 3.2, 2.2, [0.7, 0.6, 0.42, 1]),
        sofa("Sofa", 7.5, 1.0, rot=0),
        table("CoffeeTable", 7.5, 2.6, w=1.1, d=0.6, h=0.42, look="coffee_table"),
        furnish("TvStand", [7.5, 0.25, 5.0], [1.8, 0.5, 0.45], "tv_stand", rot=180),
        furnish("Tv", [7.5, 0.85, 5.05], [1.4, 0.75, 0.06], "tv", rot=180, solid=False, base=0.5),
        shelf("Bookshelf", 10.6, 1.2, rot=-90),
        lamp("Lamp", 4.5, 0.5),
        plant("Plant", 10.5, 6.5),
        sofa("Armchair", 4.7, 4.8, rot=90, color=(0.55, 0.3, 0.25, 1), look="sofa_red"),
        hinged_door("GarageDoorLeaf", (11.0, 4.2), 1.4, yaw=90),
    ],
    "Kitchen": [
        counter("Counter", 7.5, 11.6, 5.6, look="counter"),
        furnish("Oven", [9.0, 0.45, 11.6], [0.62, 0.9, 0.62], "oven", rot=180),
        furnish("Fridge", [10.6, 0.95, 11.5], [0.7, 1.9, 0.7], "fridge", rot=180),
        counter("Island", 7.5, 9.4, 1.8, look="island"),
        furnish("Sink", [6.0, 0.93, 11.6], [0.6, 0.03, 0.4], "sink", rot=180, solid=False, base=0.915),
    ],
    "DiningRoom": [
        table("DiningTable", 2.0, 9.5, w=1.0, d=1.8, look="dining_table"),
        chair("ChairW1", 1.15, 9.0, rot=90),
        chair("ChairW2", 1.15, 10.0, rot=90),
        chair("ChairE1", 2.85, 9.0, rot=-90),
        chair("ChairN", 2.0, 10.75, rot=180),
        shelf("Cupboard", 0.4, 7.2, rot=90, h=1.6, look="cupboard"),
        lamp("Lamp", 3.6, 11.6),
    ],
    "Garage": [
        furnish("Car", [14.5, 0.65, 3.5], [2.0, 1.1, 4.2], "car", base=0.0),
        collider("CarTop", [14.5, 1.45, 3.3], [1.8, 0.55, 2.2]),
        furnish("Bench", [11.8, 0.45, 5.8], [1.2, 0.9, 0.6], "workbench", rot=180),
        furnish("DrawerChest", [11.5, 0.5, 1.2], [0.6, 1.0, 0.9], "drawer_chest"),
        furnish("ToolBoard", [13.6, 1.6, 6.85], [1.4, 1.0, 0.05], "tool_board", rot=180, solid=False),
        # The hinged door to the laundry (hinge at the gap's west post); it opens away from the
        # side the player stands on. Doors move, so their colliders are not navigation geometry.
        {"name": "Door", "tag": "Doors", "position": [11.5, 0, 7.0],
         "components": {"AudioSource": {"clip": "door", "volume": 0.8},
                        "BoxCollider": {"center": [0.5, 1.05, 0], "size": [1.0, 2.1, 0.06], "navigationStatic": False},
                        "InteractiveObject": {"openPosition": [0, -100, 0], "openPosition2": [0, 100, 0],
                                              "closedPosition": [0, 0, 0], "animationTime": 0.8, "movementType": 1}},
         "children": [
             model("door_leaf", rot=180, static=False),
             {"name": "Back", "tag": "B", "position": [0.5, 1.05, 0.045],
              "components": {"BoxCollider": {"size": [1.0, 2.1, 0.02], "navigationStatic": False}}}]},
        box("DoorLintel", [12.0, 2.55, 7.0], [1.0, 0.9, 0.2], WALL),
        *thief_volumes("DoorThief", "../Door", 11.5, 1.0, depth=7.0),
    ],
    "Laundry": [
        furnish("Washer", [12.0, 0.45, 11.5], [0.65, 0.9, 0.65], "washer", rot=180),
        furnish("Dryer", [12.8, 0.45, 11.5], [0.65, 0.9, 0.65], "dryer", rot=180),
        # The washer runs: its drum (a window with a red sock behind it) turns about its axis
        # (`WheelMover`, degrees per frame), facing the room.
        {"name": "WasherDrum", "position": [12.0, 0.5, 11.16], "rotation": [90, 0, 0],
         "components": {"WheelMover": {"Y": True, "turnSpeed": 6, "direction": -1}},
         "children": [
             {"name": "Glass", "scale": [0.4, 0.02, 0.4],
              "components": {"MeshRenderer": {"mesh": "Cylinder", "color": [0.22, 0.3, 0.38, 1]}}},
             {"name": "Sock", "position": [0.07, -0.014, 0.02], "scale": [0.1, 0.006, 0.22],
              "components": {"MeshRenderer": {"color": [0.85, 0.15, 0.12, 1]}}},
             {"name": "Towel", "position": [-0.08, -0.013, -0.05], "scale": [0.12, 0.005, 0.1],
              "components": {"MeshRenderer": {"color": [0.95, 0.9, 0.6, 1]}}}]},
        furnish("Basket", [14.3, 0.25, 11.4], [0.6, 0.5, 0.45], "basket"),
    ],
    "Bedroom": [
        bed("Bed", 9.7, 5.7, rot=0, y=0),
        furnish("Wardrobe", [10.6, 1.0, 2.0], [0.6, 2.0, 1.6], "wardrobe", rot=180),
        furnish("ToyBox", [5.0, 0.3, 1.0], [0.8, 0.6, 0.5], "toy_box"),
        rug("Rug", 7.5, 3.5, 2.6, 1.8, [0.4, 0.55, 0.6, 1]),
    ],
    "Study": [
        table("Desk", 8.0, 11.3, w=1.6, d=0.7, look="desk"),
        chair("DeskChair", 8.0, 10.6, rot=0),
        shelf("Bookshelf", 10.6, 9.5, rot=-90),
        furnish("Safe", [5.0, 0.4, 11.5], [0.7, 0.8, 0.6], "safe", rot=180),
        # west of the study door (x 7 to 8), in the wall the door opens in
        furnish("Painting", [6.0, 1.7, 7.12], [1.2, 0.8, 0.04], "painting", solid=False),
    ],
    "Bathroom": [
        furnish("Tub", [2.0, 0.3, 11.3], [1.7, 0.6, 0.8], "tub"),
        furnish("Basin", [0.5, 0.8, 8.0], [0.5, 0.1, 0.45], "basin", rot=90, base=0.0),
        furnish("Toilet", [0.5, 0.25, 9.5], [0.45, 0.5, 0.6], "toilet", rot=90),
    ],
}

# Windows on the inside face of outside walls (0.1 m in from the wall's middle line), their sills
# 0.9 m up; the pane shows the garden (the walls themselves are not cut).
WINDOWS = {
    "LivingRoom": [(9.6, 0.1, 0)], "Kitchen": [(6.0, 11.9, 180, 1.05)], "DiningRoom": [(0.1, 9.5, 90)],
    "Garage": [(16.9, 3.5, -90, 1.1)], "Laundry": [(14.9, 9.5, -90)], "Bedroom": [(7.5, 0.1, 0)],
    "Study": [(6.4, 11.9, 180)], "Bathroom": [(2.0, 11.9, 180, 1.1)],
}
for room, wins in WINDOWS.items():
    for i, wdw in enumerate(wins):
        x, z, yaw = wdw[:3]
        sill = wdw[3] if len(wdw) > 3 else 0.9
        furniture[room].append({"name": f"Window{i + 1}", "position": [x, sill, z], "rotation": [0, yaw, 0],
                                "children": [model("window")]})

# Furniture positions above are in house coordinates; room children are relative to the room's
# centre, at the room's floor height.
by_name = {r["name"]: r for r in rooms}
children = []
for room, items in furniture.items():
    r = by_name[room]
    cx, cz = (r["min"][0] + r["max"][0]) / 2, (r["min"][1] + r["max"][1]) / 2
    moved = []
    for it in items:
        it = json.loads(json.dumps(it))
        p = it.get("position", [0, 0, 0])
        it["position"] = [round(p[0] - cx, 3), p[1], round(p[2] - cz, 3)]
        moved.append(it)
    children.append({"name": room, "children": moved})

floor_colors = {"Kitchen": [0.82, 0.82, 0.8, 1], "Bathroom": [0.75, 0.85, 0.9, 1], "Garage": [0.5, 0.5, 0.52, 1],
                "Laundry": [0.78, 0.8, 0.82, 1]}
for r in rooms:
    if r["name"] in floor_colors and r.get("floor", "x") is not None:
        r["floor"] = r["name"] + "Floor"

# Door gaps get a painted frame and the wall above them (the lintel); the garage gate and the
# laundry's hinged door (its own lintel) stay as they are.
FRAMED = {1.0: "door_frame_100", 1.2: "door_frame_120", 1.4: "door_frame_140"}
FRAME_TOP = 2.15
for r in rooms:
    for d in r.get("doors", []):
        if d["width"] in FRAMED and d["name"] != "LaundryDoor":
            d["template"] = "DoorFrame" + FRAMED[d["width"]][-3:]


def door_frame_template(w, look):
    return {"children": [
        model(look),
        {"name": "Lintel", "position": [0, (UP + FRAME_TOP) / 2, 0], "scale": [w, UP - FRAME_TOP, 0.2],
         "components": {"MeshRenderer": {"color": WALL, "isStatic": True},
                        # Solid like the wall around it (the play camera stays before it); high
                        # above the navigation's agents.
                        "BoxCollider": {"navigationStatic": False}}}]}


# The lawn (x -12..28, z -10..22) less the house's floor plan: x0, z0, x1, z1 of each strip.
LAWN_STRIPS = [(-12, -10, 28, 0), (-12, 12, 28, 22), (-12, 0, 0, 12), (17, 0, 28, 12), (15, 7, 17, 12)]
SKIRTING = 0.1  # metres high, 2 cm proud of each face of the wall
templates = {
    "HouseWall": {"components": {"MeshRenderer": {"color": WALL, "isStatic": True}, "BoxCollider": {}},
                  "children": [{"name": "Skirting", "position": [0, -0.5 + SKIRTING / UP / 2, 0],
                                "scale": [1, SKIRTING / UP, 1.2],
                                "components": {"MeshRenderer": {"color": [0.97, 0.96, 0.93, 1], "isStatic": True}}}]},
    "HouseFloor": {"children": [
        {"name": "Slab", "position": [0, -0.05, 0], "scale": [1, 0.1, 1],
         "components": {"MeshRenderer": {"color": [0.62, 0.48, 0.34, 1], "isStatic": True}, "BoxCollider": {}}}]},
    "House": {
        "comment": "Generated by tools/make_house.py",
        "house": {"wall": "HouseWall", "floor": "HouseFloor", "height": UP, "thickness": 0.2, "rooms": rooms},
        "children": children + [
            {"name": "Garden", "children": [
                # The ground's collider spans the whole garden; it is seen as strips around the
                # house (the part under the floors would only cost the renderer depth tests).
                {"name": "Lawn", "position": [8, -0.06, 6], "scale": [40, 0.1, 32],
                 "components": {"BoxCollider": {}}},
                *[{"name": f"Grass{i}", "position": [(x0 + x1) / 2, -0.06, (z0 + z1) / 2],
                   "scale": [x1 - x0, 0.1, z1 - z0],
                   "components": {"MeshRenderer": {"color": [0.36, 0.55, 0.28, 1], "isStatic": True}}}
                  for i, (x0, z0, x1, z1) in enumerate(LAWN_STRIPS)],
                {"name": "Path", "position": [2.6, 0.0, -2.5], "scale": [1.4, 1, 5],
                 "components": {"MeshRenderer": {"mesh": "Plane", "color": [0.7, 0.66, 0.6, 1], "isStatic": True}}},
            ]}]},
}
for w, look in FRAMED.items():
    templates["DoorFrame" + look[-3:]] = door_frame_template(w, look)
for name, col in floor_colors.items():
    templates[name + "Floor"] = {"template": "HouseFloor", "children": [
        {"name": "Slab", "components": {"MeshRenderer": {"color": col}}}]}

out = os.path.join(os.path.dirname(__file__), "..", "assets", "scenes", "templates", "house.json")
with open(out, "w") as f:
    json.dump({"templates": templates}, f, indent=1)
    f.write("\n")
print("wrote", os.path.normpath(out))
