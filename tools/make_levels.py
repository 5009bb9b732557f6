#!/usr/bin/env python3
"""Writes the content of levels 4 to 10 (the level designer's tables below) into the scenes.

  assets/scenes/templates/levels.json   templates Level4 .. Level10: waypoints, the desired object,
                                         the prank's objects, the trap, the action place, hiding spot
  assets/scenes/Level.json              per level: spawn and cutscene texts (Levels/LevelN), the
                                         thief pair (Thieves/LevelN), hints, mission text, guide goal

Levels 1 to 3 are kept as they are. Level.json is edited in place, block by block, so the rest of
the file (written by hand) keeps its layout. Run again after editing the tables.
Coordinates: metres in the house's frame (X east, Z north, Y up; upper floor at y 3).
"""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(__file__), "..")
UP = 3.0


# Waypoint markers of the debug overlay (F3), one colour per patrol set.
GIZMO = {1: [1, 0.85, 0.1, 1], 2: [0.2, 0.8, 1, 1]}


def point(name, p, pset=1):
    return {"name": name, "tag": "Point", "position": p,
            "components": {"BoxCollider": {"size": [1, 2, 1], "center": [0, 1, 0], "isTrigger": True,
                                           "ignoreRaycast": True, "navigationStatic": False},
                           "GizmoDrawScript": {"gizmoColor": GIZMO[pset]}, "Ponit": {}}}


def visual(name, p, s, color, mesh="Box", active=True, extra=None, rot=None):
    o = {"name": name, "position": p, "scale": s,
         "components": {"MeshRenderer": {"mesh": mesh, "color": color}}}
    if rot:
        o["rotation"] = rot
    if extra:
        o["components"].update(extra)
    if not active:
        o["active"] = False
    return o


def prop(name, p, model, shadow=None, rot=None, scale=None, active=True, extra=None):
    """An object seen as a model of assets/models (tools/art): `model` is its path under models/
    without the extension; `shadow` the radius of its contact shadow."""
    o = {"name": name, "position": p, "components": {"ModelRenderer": {"model": f"models/{model}.glb"}}}
    if shadow:
        o["components"]["ModelRenderer"]["shadowRadius"] = shadow
    if rot:
        o["rotation"] = rot
    if scale:
        o["scale"] = [scale] * 3 if isinstance(scale, (int, float)) else scale
    if extra:
        o["components"].update(extra)
    if not active:
        o["active"] = False
    return o


def floor_trap(name, p, size, reaction, children=None, look=None):
    """A trap lying on the floor: hidden until the prank shows it; a thin collider a walking thief
    touches; `reaction` is the component that plays the thief's reaction. `look` is a model lying
    on the floor (`prop`'s arguments after the name and position: model, shadow, ...)."""
    o = {"name": name, "active": False, "position": p,
         "components": {"BoxCollider": {"size": [size[0], 0.08, size[1]], "center": [0, 0.04, 0],
                                        "navigationStatic": False}}}
    o["components"].update(reaction)
    kids = [prop("Look", [0, 0.002, 0], *look[0], **look[1])] if look else []
    o["children"] = kids + (children or [])
    return o


def pickable(name, p, model, rest, shadow, rot=None, scale=1.25, at=(0, 0)):
    """A pickable object: its trigger at `p` (as the player's reach wants it), its model standing
    on the surface at height `rest`, moved (x, z) = `at` from the trigger's centre."""
    return {"name": name, "tag": "PickAble", "position": p,
            "components": {"BoxCollider": {"size": [1.4, 2.4, 1.4], "center": [0, -0.3, 0], "isTrigger": True,
                                           "navigationStatic": False},
                           "pickAbleObjectScript": {}},
            "children": [prop("Model", [at[0], round(rest - p[1], 3), at[1]], model, shadow, rot, scale)]}


def look(model, shadow=None, **kw):
    return ((model, shadow), kw)


def action_place(p, size=(1.2, 0.9)):
    return [{"name": "ActionPlace", "position": p,
             "components": {"BoxCollider": {"size": [size[0], 2, size[1]], "center": [0, 1, 0], "isTrigger": True,
                                            "ignoreRaycast": True, "navigationStatic": False},
                            "PlayerDestinationObjScript": {"ActionBtn": "Canvas/GamePlay/ActionButton"}}},
            {"name": "ActionMark", "position": [p[0], p[1] + 0.006, p[2]], "scale": [size[0], 1, size[1]],
             "components": {"MeshRenderer": {"mesh": "Plane", "color": [1, 0.85, 0.2, 0.3], "transparent": True}}}]


def splash(name, p, active=False, timed=False):
    o = {"name": name, "active": active, "position": p,
         "components": {"ParticleSystem": {"preset": "Splash", "playOnEnable": True}}}
    if timed:
        o["components"] = timed_effect(o["components"])
    return o


def timed_effect(components):
    """An effect that removes itself once played out (deactivateWhenDone), marked PEDestoryTimed."""
    components["ParticleSystem"]["deactivateWhenDone"] = True
    components["PEDestoryTimed"] = {}
    return components


BANNERS = "Canvas/Banners"

# The first thief pair (levels 1 to 5) and the second (levels 6 to 10): their models and the
# names the game-over panel gives them. None: the Thief template's own model.
PAIRS = {
    1: ((None, "the thief in black"), ("models/people/thief_female_a.glb", "the thief in red")),
    2: (("models/people/thief_male_b.glb", "the thief in black"), ("models/people/thief_female_b.glb", "the thief in red")),
}


LEVELS = {
    4: {
        "comment": "Level 4: the thieves search the upstairs bathroom; a bucket of water from the laundry wets its doorway",
        "spawn": ([14.6, 0, 1.2], 0),
        "hide": [13.0, 0, 2.5],
        "cutscene": ([2.0, UP, 8.0], 180),
        # The bucket stands on the laundry floor between the dryer and the basket.
        "object": pickable("Bucket", [13.6, 0.75, 10.9], "props/bucket", 0.0, 0.2, rot=[0, 20, 0], scale=1.1),
        "props": [
            visual("DryTiles", [2.6, UP + 0.004, 6.25], [1.0, 1, 0.7], [0.75, 0.85, 0.9, 1], "Plane"),
            splash("WaterSplash", [2.6, UP + 0.3, 5.7], timed=True),
            floor_trap("WetFloor", [2.6, UP, 6.25], (1.0, 0.75),
                       {"CollisionTofallTheifScript": {"ISFallen": True, "canvasBtn": BANNERS,
                                                       "WaterParticle": "./SplashOnThief"}},
                       [splash("SplashOnThief", [0, 0.4, 0]),
                        prop("EmptyBucket", [1.0, 0, -0.6], "props/bucket", 0.2, rot=[0, -30, 0], scale=1.1)],
                       look=look("props/wet_floor")),
            {"name": "TrapSpot", "position": [2.6, UP, 6.25]},
        ],
        "place": [2.6, UP, 5.45],
        "sight": (4.5, 35.0),
        "waypoints": [[2.0, UP, 8.4], [3.2, UP, 10.0], [1.0, UP, 10.4], [3.0, UP, 7.6], [7.6, UP, 5.8],
                      [8.2, UP, 5.2], [7.6, UP, 3.6], [9.6, UP, 2.0]],
        "waypoints2": [[1.2, UP, 7.2], [2.6, UP, 9.2], [3.3, UP, 11.0], [9.8, UP, 4.4], [6.0, UP, 4.0],
                       [8.5, UP, 3.0], [7.6, UP, 9.5], [9.6, UP, 10.0]],
        "thieves": ([2.4, UP, 9.0], 180, [2.0, UP, 10.6], 200),
        "inst": "The thieves are searching the bathroom upstairs. Fill the bucket and wet its doorway",
        "second": ("Search the bathroom, I will take the bedroom", "TlkWithBothHand", "Talk"),
        "mission": "Wet the bathroom doorway and make a thief splash.",
        "hints": ("The bucket is in the laundry, behind the garage.",
                  "Stand in the bathroom doorway upstairs and press the action button."),
    },
    5: {
        "comment": "Level 5: a horror night; fireworks from the study go off under the painting the thieves laugh at",
        "spawn": ([2.6, 0, 1.0], 0),
        "hide": [13.2, 0, 2.0],
        "cutscene": ([7.5, UP, 9.0], 180),
        # The rocket stands on the study desk's east end.
        "object": pickable("Fireworks", [9.3, UP + 0.9, 11.3], "props/fireworks", UP + 0.75, 0.09, scale=1.0,
                           at=(-0.65, 0)),
        "props": [
            # An empty crate under the painting (west of the study door); the prank swaps it for the
            # crate of rockets.
            prop("FireworksBox", [6.0, UP, 7.5], "props/fireworks_crate", 0.3),
            {"name": "Fuse", "active": False, "position": [6.0, UP, 7.5],
             "components": {"FinalDistanceCheckerToOnLevelCompleteAnimation": {
                 "PlayerTransforms": "Player", "theifParent": "Thieves",
                 "FinalLevelCompleteScen": "Levels/Level5/HorrorEnding", "CanvasBtn": "Canvas/Controls",
                 "CanvasPlBTN": "Canvas/GamePlay", "RawImage": "Canvas/PlayView",
                 "Instruction": "Canvas/InstructionCanvas"}},
             "children": [prop("Rockets", [0, 0, 0], "props/fireworks_rack", 0.3),
                          # the lit fuse's end spits sparks
                          {"name": "FuseSparks", "position": [-0.6, 0.03, 0.04],
                           "components": {"ParticleSystem": {"preset": "Sparks", "playOnEnable": True}}}]},
            {"name": "Sparks", "active": False, "position": [5.4, UP, 7.5]},
            {"name": "HorrorEnding", "active": False,
             "components": {"GameOverScenScript": {"TheifMale": "./ThiefMale", "TheifFemale": "./ThiefFemale",
                                                   "BlastParticle": "./Blast", "CanvasBtn": BANNERS,
                                                   "BlastTimer": 2.0}},
             "children": [
                 {"template": "Character", "name": "ThiefMale", "position": [5.5, UP, 9.0], "rotation": [0, 175, 0],
                  "components": {}},
                 {"template": "Character", "name": "ThiefFemale", "position": [6.6, UP, 9.1], "rotation": [0, 195, 0],
                  "components": {"ModelRenderer": {"model": PAIRS[1][1][0]}}},
                 {"name": "Blast", "active": False, "position": [6.0, UP + 0.8, 7.6],
                  "components": {"ParticleSystem": {"preset": "Blast", "playOnEnable": True}}}]},
            {"name": "TrapSpot", "position": [7.5, UP, 7.55]},
        ],
        "place": [6.5, UP, 7.7],
        "sight": (4.5, 35.0),
        # Two stops by the painting, none in the bathroom (a dead end to step aside into), the
        # rest over both floors: the study is often empty long enough to fetch the fireworks.
        "waypoints": [[7.5, UP, 8.6], [5.4, UP, 9.6], [7.5, UP, 5.0], [5.6, UP, 2.0],
                      [2.0, 0, 9.0], [7.0, 0, 10.0], [3.2, 0, 2.0], [8.0, 0, 3.6]],
        "waypoints2": [[8.4, UP, 8.8], [6.0, UP, 4.0], [9.5, UP, 2.6], [1.0, 0, 7.5],
                       [3.0, 0, 4.5], [2.0, 0, 8.0], [6.0, 0, 9.0], [7.0, 0, 4.0]],
        "thieves": ([7.2, UP, 9.0], 180, [8.2, UP, 9.2], 190),
        "inst": "A horror night: the thieves laugh at the painting in the study. Light fireworks under it",
        "second": ("Ha! Look at that ugly painting", "Pointing", "Talk"),
        "mission": "Light the fireworks under the painting, then run.",
        "hints": ("The fireworks are on the desk in the study.",
                  "Stand under the painting by the study door, press the action button and run far away."),
    },
    6: {
        "comment": "Level 6: a new pair climbs the stairs; marbles from the bedroom toy box on the top step",
        "spawn": ([9.6, 0, 10.2], 180),
        "hide": [3.4, UP, 10.0],
        "cutscene": ([2.6, 0, 3.0], 0),
        # The bag of marbles lies on the toy box's lid.
        "object": pickable("Marbles", [5.0, UP + 0.7, 1.0], "props/marbles", UP + 0.6, 0.12, at=(-0.08, 0)),
        "props": [
            visual("CleanStep", [0.95, UP + 0.004, 5.25], [1.6, 1, 0.5], [0.66, 0.5, 0.34, 1], "Plane"),
            floor_trap("MarbleSpill", [0.95, UP, 5.25], (1.6, 0.5),
                       {"LevelCompleteAnmScriptSev": {"ISFallen": True, "CanvasBtn": BANNERS}},
                       look=look("props/marble_spill")),
            visual("Glint", [0.9, UP + 0.06, 5.25], [0.07, 0.07, 0.07], [1, 1, 1, 1], "Sphere", active=False),
            {"name": "TrapSpot", "position": [0.95, UP, 5.25]},
        ],
        "place": [2.4, UP, 5.5],
        # No stop in the bathroom: a player who has spilt the marbles hides there, by the landing.
        "waypoints": [[3.0, 0, 1.8], [3.2, 0, 4.6], [6.0, 0, 3.2], [2.6, UP, 5.5], [1.6, 0, 10.4],
                      [5.0, 0, 5.5], [6.2, UP, 9.6], [8.0, 0, 9.0]],
        "sight": (4.5, 35.0),
        # No stop in the bedroom (the marbles' room) and few in the study (the way there crosses
        # the bedroom), many on the ground floor (every way down crosses the top step).
        "waypoints2": [[3.0, 0, 3.6], [6.5, UP, 10.8], [3.0, 0, 7.4], [10.0, 0, 3.0],
                       [6.0, 0, 10.5], [6.0, 0, 3.0], [8.6, UP, 9.0], [2.0, 0, 8.4]],
        "thieves": ([2.8, 0, 2.0], 0, [3.4, 0, 3.2], 330),
        "inst": "A new pair of thieves is climbing the stairs. Spill marbles on the top step",
        "second": ("The good stuff is always upstairs", "TlkWithBothHand", "Pointing"),
        "mission": "Spill the marbles on the top of the stairs.",
        "hints": ("The marbles are in the toy box in the bedroom.",
                  "Stand at the top of the stairs and press the action button."),
    },
    7: {
        "comment": "Level 7: the thieves rest on the living-room sofa; glue from the study",
        "spawn": ([1.0, UP, 7.4], 90),
        "hide": [3.4, UP, 11.0],
        # The staged pair in front of the sofa, the shot from the TV's side.
        "cutscene": ([7.5, 0, 4.6], 180),
        # The glue stands on the study desk.
        "object": pickable("Glue", [9.0, UP + 0.9, 11.3], "props/glue", UP + 0.75, 0.06, scale=1.4, at=(-0.45, -0.1)),
        "props": [
            # The sofa as it is (the house's own model): the prank hides nothing one sees.
            {"name": "Sofa", "position": [7.5, 0, 1.08]},
            floor_trap("GluedSofa", [7.5, 0, 1.95], (1.8, 0.7),
                       {"LevelCompleteAnmScriptSev": {"ISFallen": False, "AnimattioTheifStrng": "Stuck",
                                                      "ObjectInThiefToActive": "Levels/Level7/StuckGlue",
                                                      "CanvasBtn": BANNERS}},
                       # the glue poured over the seat cushions' tops (0.48 m), the squeezed-out
                       # bottle left on the floor by the sofa's arm
                       [prop("Cushion", [0, 0.482, -0.87], "props/glue_spill"),
                        prop("Bottle", [-1.2, 0.045, -0.2], "props/glue", 0.06, rot=[0, 30, 90], scale=1.4)]),
            {"name": "GlueDrops", "active": False, "position": [7.0, 0, 1.1]},
            {"name": "StuckGlue", "active": False, "position": [7.5, 0.3, 2.0],
             "components": {"ParticleSystem": {"preset": "Splash", "playOnEnable": True}}},
            {"name": "TrapSpot", "position": [7.5, 0, 1.95]},
        ],
        "place": [6.2, 0, 2.2],
        "waypoints": [[7.5, 0, 2.0], [5.0, 0, 3.0], [9.8, 0, 4.0], [7.5, 0, 6.2], [8.5, 0, 9.0],
                      [5.4, 0, 10.6], [2.6, 0, 2.0], [10.0, 0, 2.2]],
        "waypoints2": [[7.0, 0, 2.0], [9.8, 0, 5.8], [5.6, 0, 5.8], [6.0, 0, 8.4], [10.0, 0, 10.6],
                       [2.0, 0, 7.2], [3.0, 0, 4.5], [8.2, 0, 2.0]],
        "thieves": ([6.8, 0, 2.0], 180, [8.2, 0, 2.0], 180),
        "inst": "The thieves rest on the sofa between searches. Glue the sofa",
        "second": ("Sit down, we search again in a minute", "TlkWithBothHand", "Talk"),
        "mission": "Put glue on the sofa and get the thieves stuck.",
        "hints": ("The glue is on the desk in the study upstairs.",
                  "Stand beside the living-room sofa and press the action button."),
    },
    8: {
        "comment": "Level 8: the thieves rummage under the tall living-room shelf; a toy mouse from the garden shed",
        "spawn": ([2.6, 0, 4.6], 180),
        "hide": [5.5, UP, 2.5],
        "cutscene": ([9.4, 0, 2.0], 270),
        # The toy mouse sits on the shelf by the garden shed.
        "object": pickable("Toy mouse", [5.4, 0.85, -3.0], "props/toy_mouse", 0.8, 0.12, rot=[0, 60, 0]),
        "props": [
            # The garden shed, open towards the house, and a shelf by its door.
            prop("Shed", [6.2, 0, -3.9], "house/garden_shed"),
            prop("ShedShelf", [5.4, 0, -3.0], "house/garden_shelf", 0.35),
            visual("EmptyFloor", [10.0, 0.004, 1.2], [0.6, 1, 0.8], [0.7, 0.6, 0.42, 1], "Plane"),
            floor_trap("ToyMouse", [10.0, 0, 1.2], (0.7, 1.0),
                       {"LevelCompleteAnmScriptSev": {"ISFallen": False, "AnimattioTheifStrng": "MouseFall",
                                                      "ObjectInThiefToActive": "Levels/Level8/ShelfTip",
                                                      "CanvasBtn": BANNERS}},
                       [prop("Mouse", [0, 0, 0], "props/toy_mouse", 0.12, rot=[0, 120, 0], scale=1.25)]),
            {"name": "ShelfTip", "active": False, "position": [10.6, 0, 1.2],
             "components": {"IkAnmDisableScript": {"ShelveObj": "./Books", "canvasBtn": BANNERS,
                                                   "LeftShoulderObj": "Thieves/Level8/Thief1/ReachL",
                                                   "RightShuolderObj": "Thieves/Level8/Thief1/ReachR",
                                                   "TheifAnimator": "Thieves/Level8/Thief1"}},
             "children": [{"name": "Books", "position": [-0.3, 0.9, 0], "rotation": [0, 0, 25],
                           "components": {"Animator": {}},
                           "children": [prop("Row", [0, 0, 0], "props/books", rot=[0, 90, 0])]}]},
            visual("Squeak", [10.0, 0.3, 1.2], [0.06, 0.06, 0.06], [1, 1, 0.6, 1], "Sphere", active=False),
            {"name": "TrapSpot", "position": [10.0, 0, 1.2]},
        ],
        "place": [9.0, 0, 1.9],
        "waypoints": [[10.0, 0, 1.6], [7.5, 0, 3.8], [5.0, 0, 2.6], [9.8, 0, 5.6], [8.8, 0, 8.6],
                      [5.2, 0, 10.6], [12.6, 0, 2.4], [13.0, 0, 5.6]],
        "waypoints2": [[10.0, 0, 0.8], [6.0, 0, 6.0], [9.6, 0, 3.4], [4.8, 0, 4.6], [6.0, 0, 8.2],
                       [10.2, 0, 10.4], [12.4, 0, 4.0], [2.6, 0, 2.0]],
        "thieves": ([9.8, 0, 1.8], 90, [9.6, 0, 3.2], 60),
        "inst": "The thieves rummage under the tall shelf. Put a toy mouse beside it",
        "second": ("There must be something behind these books", "TlkWithBothHand", "Talk"),
        "mission": "Put the toy mouse beside the tall shelf.",
        "hints": ("The toy mouse is in the garden shed, out of the front door.",
                  "Stand beside the tall shelf in the living room and press the action button."),
    },
    9: {
        "comment": "Level 9: the thieves snack in the dining room; a banana peel in its kitchen door",
        "spawn": ([13.0, 0, 8.6], 180),
        "hide": [13.6, 0, 10.4],
        # The staged pair by the dining room's kitchen door, the shot from the cupboard.
        "cutscene": ([0.4, 0, 7.2], 90),
        # The banana lies on the kitchen island beside the fruit bowl.
        "object": pickable("Banana", [7.2, 1.0, 9.4], "props/banana", 0.92, 0.12, rot=[0, 10, 0]),
        "props": [
            prop("FruitBowl", [7.65, 0.92, 9.4], "props/fruit_bowl", 0.2),
            visual("CleanFloor", [4.0, 0.004, 9.0], [0.6, 1, 1.1], [0.62, 0.48, 0.34, 1], "Plane"),
            floor_trap("BananaPeel", [4.0, 0, 9.0], (0.6, 1.1),
                       {"LevelCompleteAnmScriptSev": {"ISFallen": True, "CanvasBtn": BANNERS}},
                       [prop("Peel", [0, 0, 0], "props/banana_peel", 0.14, rot=[0, 40, 0], scale=1.3)]),
            visual("Smudge", [4.1, 0.006, 9.2], [0.2, 1, 0.2], [0.8, 0.7, 0.2, 1], "Plane", active=False),
            {"name": "TrapSpot", "position": [4.0, 0, 9.0]},
        ],
        "place": [4.9, 0, 9.0],
        # Three kitchen stops of sixteen: the banana and the door can be reached between patrols.
        "waypoints": [[2.0, 0, 8.2], [1.0, 0, 11.0], [3.2, 0, 11.2], [6.0, 0, 8.4], [9.6, 0, 8.4],
                      [9.0, 0, 5.5], [8.6, 0, 3.6], [2.6, 0, 4.0]],
        "waypoints2": [[3.2, 0, 7.2], [1.0, 0, 7.6], [2.8, 0, 10.0], [5.4, 0, 10.2], [7.0, 0, 2.0],
                       [10.0, 0, 5.0], [6.0, 0, 4.0], [2.0, 0, 2.0]],
        "thieves": ([2.0, 0, 8.0], 180, [3.0, 0, 10.6], 200),
        "inst": "The thieves snack in the dining room. Drop a banana peel in its kitchen door",
        "second": ("Grab something to eat, then we go on", "Pointing", "Talk"),
        "mission": "Drop a banana peel in the dining room's kitchen door.",
        "hints": ("The banana is in the fruit bowl on the kitchen island.",
                  "Stand in the door between the kitchen and the dining room and press the action button."),
    },
    10: {
        "comment": "Level 10: the thieves try to open the safe in the study; a battery from the garage wires its door handle",
        "spawn": ([2.0, 0, 9.0], 90),
        "hide": [13.4, 0, 2.0],
        "cutscene": ([5.6, UP, 10.2], 160),
        # The battery stands on the steel shelf at the back of the garage.
        "object": pickable("Battery", [16.2, 0.95, 1.0], "props/battery", 0.8, 0.08, rot=[0, -70, 0]),
        "props": [
            prop("BatteryShelf", [16.2, 0, 1.0], "house/metal_shelf", 0.35, rot=[0, -90, 0]),
            # The handle on the study doorway's west jamb, its lever into the opening.
            prop("PlainHandle", [7.03, UP + 1.0, 7.0], "props/door_handle", rot=[0, 90, 0]),
            floor_trap("WiredHandle", [7.5, UP, 7.0], (1.0, 0.7),
                       {"LevelCompleteAnmScriptSev": {"ISFallen": False, "AnimattioTheifStrng": "ElectricTrue",
                                                      "ObjectInThiefToActive": "Levels/Level10/Spark",
                                                      "CanvasBtn": BANNERS}},
                       # the same handle with the battery below it wired to it (the model's floor
                       # is 1 m under the handle)
                       [prop("Handle", [-0.47, 1.0, 0], "props/wired_handle", rot=[0, 90, 0])]),
            {"name": "Spark", "active": False, "position": [7.5, UP + 1.0, 7.0],
             "components": timed_effect({"ParticleSystem": {"preset": "Blast", "playOnEnable": True}})},
            {"name": "TrapSpot", "position": [7.5, UP, 7.0]},
        ],
        "place": [6.6, UP, 6.3],
        "sight": (4.5, 35.0),
        "waypoints": [[5.6, UP, 10.6], [7.5, UP, 8.4], [9.6, UP, 9.6], [7.5, UP, 5.6], [9.6, UP, 2.0],
                      [10.0, UP, 11.0], [6.0, UP, 9.0], [8.5, UP, 10.0]],
        "waypoints2": [[5.2, UP, 10.8], [6.4, UP, 9.0], [8.8, UP, 11.0], [8.2, UP, 5.6], [9.8, UP, 3.6],
                       [10.0, UP, 8.0], [4.8, UP, 8.2], [7.5, UP, 10.2]],
        "thieves": ([5.6, UP, 10.4], 160, [6.6, UP, 10.8], 200),
        "inst": "The thieves try to open the safe in the study. Wire its door handle to a battery",
        "second": ("This safe will not open itself", "TlkWithBothHand", "Talk"),
        "mission": "Wire the study's door handle and give a thief a shock.",
        "hints": ("The battery is on the shelf at the back of the garage.",
                  "Stand by the study door upstairs and press the action button."),
    },
}

HINT_PRICES = [10, 10, 15, 15, 20, 20, 25, 25, 30, 30]


def thief_cam(n, start, pair=2):
    """Level n's thief camera: it follows the level's thieves in turn (FollowCameraEnemyScript,
    switching every 10 s or on Canvas/GamePlay/ThiefView's switch button) and draws into the
    render target "ThiefCam" that the view shows. It starts where it would follow Thief1 from."""
    t1, t2 = f"Thieves/Level{n}/Thief1", f"Thieves/Level{n}/Thief{pair}"
    return {"name": "ThiefCam", "position": [round(a + b, 3) for a, b in zip(start, THIEF_CAM_OFFSET)],
            "components": {
                "Camera": {"fieldOfView": 70, "depth": -5, "targetWidth": 384, "targetHeight": 216,
                           "targetName": "ThiefCam"},
                "FollowCameraEnemyScript": {"target": t1, "Target2": t2, "Target3": t1, "Target4": t2,
                                            "offset": THIEF_CAM_OFFSET, "ISFollow": False,
                                            "TransformStore": t1}}}


THIEF_CAM_OFFSET = [0, 1.7, -2.0]


def level_template(n, d):
    kids = [{"name": "Waypoints", "children": [point(f"P{i + 1}", p) for i, p in enumerate(d["waypoints"])]},
            {"name": "Waypoints2", "children": [point(f"P{i + 1}", p, 2) for i, p in enumerate(d["waypoints2"])]},
            d["object"]]
    kids += d["props"]
    kids += action_place(d["place"])
    kids.append({"name": "HideSpot", "position": d["hide"]})
    kids.append(thief_cam(n, d["thieves"][0]))
    return {"comment": d["comment"], "children": kids}


def thief(n, k, pos, yaw):
    pair = PAIRS[1 if n <= 5 else 2]
    wps = "Waypoints" if k == 1 else "Waypoints2"
    count = len(LEVELS[n]["waypoints" if k == 1 else "waypoints2"])
    targets = [{"TargetObj": []} for _ in range(n - 1)]
    targets.append({"TargetObj": [f"Levels/Level{n}/{wps}/P{i + 1}" for i in range(count)]})
    o = {"template": "Thief", "name": f"Thief{k}", "position": pos, "rotation": [0, yaw, 0],
         "components": {"NavMeshAgent": {"speed": 1.1 if k == 1 else 1.0, "radius": 0.3, "height": 1.8},
                        "CapsuleCollider": {"center": [0, 0.9, 0], "radius": 0.3, "height": 1.8,
                                            "navigationStatic": False},
                        "TheifController": {"PlayerTransforms": "Player", "displayName": pair[k - 1][1],
                                            "DistanceRestrictionInt": LEVELS[n].get("sight", (5.0, 40.0))[0],
                                            "AngleRestrictionInt": LEVELS[n].get("sight", (5.0, 40.0))[1],
                                            "agent": ".", "TargetClass": targets}}}
    if pair[k - 1][0]:
        o["components"] = {"ModelRenderer": {"model": pair[k - 1][0]}, **o["components"]}
    kids = []
    if n == 8 and k == 1:
        # The arms that reach under the shelf; the shelf's fall releases them.
        kids += [{"name": "ReachL", "position": [-0.25, 1.4, 0], "components": {"IkSolver": {}}},
                 {"name": "ReachR", "position": [0.25, 1.4, 0], "components": {"IkSolver": {}}}]
    if n == 10:
        # The hand that grips the handle: the body the wired handle electrifies.
        kids.append({"name": "Hand", "tag": "Anm", "position": [0.3, 0, 0.25],
                     "components": {"CapsuleCollider": {"center": [0, 0.5, 0], "radius": 0.08, "height": 1.0,
                                                        "navigationStatic": False}}})
    if kids:
        o["children"] = kids
    return o


def level_block(n, d):
    (sp, syaw), (cp, cyaw) = d["spawn"], d["cutscene"]
    second, a1, a2 = d["second"]
    cut = {"template": "Cutscene", "name": "Cutscene", "position": cp, "rotation": [0, cyaw, 0],
           "components": {"CutscenForLevels": {"InstString": d["inst"], "Theif": f"Thieves/Level{n}/Thief1",
                                               "Theif2": f"Thieves/Level{n}/Thief2",
                                               "SecndInstructionLevel4": second, "String1stAnm": a1,
                                               "String2ndAnm": a2}}}
    if n > 5:
        # The staged actors wear the clothes of the level's own pair.
        (male, _), (female, _) = PAIRS[2]
        cut["children"] = [{"name": "Set", "children": [
            {"name": "ThiefMale", "components": {"ModelRenderer": {"model": male}}},
            {"name": "ThiefFemale", "components": {"ModelRenderer": {"model": female}}}]}]
    return {"name": f"Level{n}", "template": f"Level{n}", "active": False, "children": [
        {"name": "Spawn", "position": sp, "rotation": [0, syaw, 0]}, cut]}


def dumps_block(obj, indent):
    text = json.dumps(obj, indent=2)
    pad = " " * indent
    return "\n".join(pad + line for line in text.split("\n"))


def write_templates():
    path = os.path.join(ROOT, "assets", "scenes", "templates", "levels.json")
    data = json.load(open(path))
    for n, d in LEVELS.items():
        data["templates"][f"Level{n}"] = level_template(n, d)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def replace_between(text, start_re, end_re, new):
    s = re.search(start_re, text)
    e = re.compile(end_re).search(text, s.end())
    return text[:s.start()] + new + text[e.start():]


def write_level_scene():
    path = os.path.join(ROOT, "assets", "scenes", "Level.json")
    text = open(path).read()
    # Levels/Level4 .. Level10: from Level4's object to the end of the Levels list.
    blocks = ",\n".join(dumps_block(level_block(n, d), 8) for n, d in LEVELS.items())
    text = replace_between(text, r'\n        \{\n          "name": "Level4",\n          "(active|template)"',
                           r'\n      \]\n    \},\n    \{\n      "name": "Thieves"', "\n" + blocks)
    # Thieves/Level4 .. Level10.
    rows = []
    for n, d in LEVELS.items():
        p1, y1, p2, y2 = d["thieves"]
        rows.append('        {\n          "name": "Level%d",\n          "children": [\n            %s,\n            %s\n'
                    '          ]\n        }' % (n, json.dumps(thief(n, 1, p1, y1)), json.dumps(thief(n, 2, p2, y2))))
    text = replace_between(text, r'\n        \{\n          "name": "Level4",\n          "children": \[\n            \{"template": "Thief"',
                           r'\n      \]\n    \},\n    \{\n      "name": "Timer"', "\n" + ",\n".join(rows))
    open(path, "w").write(text)
    # Per-level lists in the managers: parsed, edited and written back as one-line arrays.
    text = open(path).read()

    def set_array(key, values, anchor):
        nonlocal text
        i = text.index(anchor)
        j = text.index(f'"{key}":', i)
        k = j + len(f'"{key}":')
        # The array's extent, by bracket depth.
        a = text.index("[", k)
        depth, b = 0, a
        while True:
            c = text[b]
            if c == "[":
                depth += 1
            elif c == "]":
                depth -= 1
                if depth == 0:
                    break
            b += 1
        old = json.loads(text[a:b + 1])
        new = values(old)
        if new and isinstance(new[0], dict):
            # One row per line, as the hand-written file has them.
            pad = " " * (j - text.rindex("\n", 0, j) - 1)
            rows = ",\n".join(pad + "  " + json.dumps(v, ensure_ascii=False) for v in new)
            body = "[\n" + rows + "\n" + pad + "]"
        else:
            body = json.dumps(new, ensure_ascii=False)
        text = text[:a] + body + text[b + 1:]

    def hints(old):
        old = [dict(h) for h in old]
        while len(old) < 10:
            old.append({})
        for n, d in LEVELS.items():
            old[n - 1] = {"Hint1": d["hints"][0], "Hint2": d["hints"][1]}
        return old

    def missions(old):
        old = list(old) + [""] * (10 - len(old))
        for n, d in LEVELS.items():
            old[n - 1] = d["mission"]
        return old

    def guide(old):
        old = list(old)
        goals = ["Levels/Level1/ActionPlace", "Levels/Level2/Firecracker", "Levels/Level3/Saw"]
        goals += [f"Levels/Level{n}/{LEVELS[n]['object']['name']}" for n in range(4, 11)]
        return goals

    def prices(old):
        return [{"HintValue": v} for v in HINT_PRICES]

    set_array("HintClass", hints, '"HintManagerScript"')
    set_array("missions", missions, '"MissionUI"')
    set_array("TargetObjects", guide, '"FootStepAIScript"')
    set_array("hintClass", prices, '"LevelManager"')
    open(path, "w").write(text)


if __name__ == "__main__":
    write_templates()
    write_level_scene()
    print("wrote levels 4 to 10")
