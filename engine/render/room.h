#pragma once
// One room of a house as the renderer sees it: a box of open space whose sides are walls with
// doorways, or open. The renderer draws only what lies in the rooms the camera can see through
// doorways and open sides (engine/render/room_visibility.h); houses described in scene files
// (docs/scenes.md, "Houses") give every room object this component.
//
// Fields (written by the house expansion; a designer rarely writes them by hand):
//   size          metres: width (X), height (Y), depth (Z) of the room's open space. The box
//                 stands on the object's position (its floor) centred in X and Z, and runs along the
//                 middle lines of its walls. Default 0 (no room).
//   wallThickness metres; walls, floors and anything within this distance of a room's box are
//                 never left out for being in a hidden room. Default 0.2
//   floor         true: the room's bottom is closed (a floor); false: open to what lies below.
//                 The top is always open (to the room above, or to the sky). Default true
//   walls         north, south, east, west (the +Z, -Z, +X, -X sides): 1 where the room builds a
//                 wall on that side, 0 where the side is open (a neighbour's wall may still close
//                 it). Default all 1
//   doorways      gaps in the room's own walls, each [side, from, to]: side 0 north, 1 south,
//                 2 east, 3 west; from/to metres along the side from its west (north and south
//                 sides) or south (east and west sides) end, over the room's whole height.
#include <vector>

#include "engine/core/component.h"

namespace eng {

class Room : public Component {
public:
    Vec3 size{0.f};
    float wallThickness = 0.2f;
    bool floor = true;
    Vec4 walls{1.f, 1.f, 1.f, 1.f};
    std::vector<Vec3> doorways;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Room>& t) {
        t.Field("size", &Room::size)
            .Field("wallThickness", &Room::wallThickness)
            .Field("floor", &Room::floor)
            .Field("walls", &Room::walls)
            .Field("doorways", &Room::doorways);
    }
};

}  // namespace eng
