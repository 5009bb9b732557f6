#pragma once
// What a camera inside a house can see: rooms are boxes of open space joined by portals (the
// doorways in their walls, the open sides between neighbours, open floors and the open tops).
// From the room (or rooms) that hold the camera, the walk goes through every portal in view and
// narrows the part of the screen each room is seen through to the portal's outline; a room no
// portal in view leads to is hidden. Anything not wholly inside one room (walls, floors, door
// frames, what stands in a doorway) belongs to every room it touches and is hidden only when all
// of them are; space outside every room ("outside", the garden) is one more node, reached through
// the outer doorways and the open tops.
//
// The test is conservative: it may keep what the walls hide, never the reverse. Portals are taken
// at the middle of their wall (a ray through a thick doorway crosses that plane inside it), and a
// camera whose near plane may reach past a wall sees from the rooms on both sides.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// One room in world space.
struct RoomShape {
    Vec3 lo{0.f}, hi{0.f};  // its box of open space, bounded by the middle lines of its walls
    bool floor = true;      // the bottom is closed
    // north (+Z), south (-Z), east (+X), west (-X): the room builds a wall on that side
    std::array<bool, 4> walls{true, true, true, true};
    // gaps in those walls: side (0..3 as above), from, to: metres along the side from its
    // lower-coordinate end
    std::vector<Vec3> doorways;
};

// A part of the screen in normalised device coordinates (-1..1 both ways).
struct ScreenRect {
    Vec2 lo{1.f}, hi{-1.f};  // empty by default
    bool empty() const { return !(lo.x <= hi.x && lo.y <= hi.y); }
    static ScreenRect Full() { return {Vec2(-1.f), Vec2(1.f)}; }
};

class RoomVisibility {
public:
    // A set of nodes (bit n: room n, bit outside(): outside). kEvery: never hidden by rooms.
    using Nodes = uint64_t;
    static constexpr Nodes kEvery = ~Nodes{0};
    static constexpr size_t kMaxRooms = 63;
    static constexpr Nodes Node(int n) { return Nodes{1} << n; }

    // Takes the house's rooms; `margin` (metres, the wall thickness): the slab of a floor lies
    // within it under the top of the room below. More than kMaxRooms rooms: none are used.
    void Build(std::vector<RoomShape> rooms, float margin);
    void Clear() { Build({}, 0.f); }
    // No rooms: nothing is hidden.
    bool empty() const { return rooms_.empty(); }
    size_t roomCount() const { return rooms_.size(); }
    size_t portalCount() const { return portals_.size(); }
    int outside() const { return static_cast<int>(rooms_.size()); }

    // The nodes a world box may be seen from: the room that holds it wholly (within 2 cm) and
    // stays below the margin under its top (where the floor above lies); else every room it
    // reaches into or touches (within 2 cm; not one whose floor lies over it), and outside when
    // part of it lies out of every room. kEvery while there are no rooms.
    Nodes NodesOf(const Vec3& lo, const Vec3& hi) const;

    // See-through boxes for the coming See calls (a wall faded to show the player behind it):
    // each joins every room it reaches into and outside.
    void SetWindows(std::vector<std::pair<Vec3, Vec3>> boxes);

    // Works out what a camera at `camPos` with this view-projection (GL clip space) sees;
    // `nearRadius` is the distance from the camera to the corners of its near plane.
    void See(const Mat4& viewProj, const Vec3& camPos, float nearRadius);
    // After See: whether a world box seen from `nodes` may show (one of them is seen, and the box
    // overlaps the part of the screen it is seen through). Always true for kEvery, and for
    // everything while there are no rooms.
    bool Visible(Nodes nodes, const Vec3& lo, const Vec3& hi) const;
    // After See: the part of the screen `node` (a room or outside()) is seen through; empty when
    // it is hidden.
    const ScreenRect& SeenThrough(int node) const { return seen_[static_cast<size_t>(node)]; }
    int roomsSeen() const;
    // After See: how many portals (or faded walls) lie between the camera and `node` on the
    // shortest way the walk found: 0 for the rooms that hold the camera, -1 when it is hidden.
    // Drawing in this order (near rooms first) lets the depth test reject what their walls hide.
    int Steps(int node) const { return steps_[static_cast<size_t>(node)]; }
    // The fewest steps to any seen node of `nodes`; -1 when none is seen. 0 for kEvery.
    int Steps(Nodes nodes) const;

private:
    struct Portal {
        int a = 0, b = 0;  // the nodes on its two sides; b lies towards +axis of a when side > 0
        int axis = 0;      // 0 X, 1 Y, 2 Z: the portal lies in the plane coordinate[axis] == plane
        float plane = 0.f;
        float side = 1.f;
        std::array<Vec3, 4> corners{};
    };
    void AddPortal(int a, int b, int axis, float plane, float side, Vec2 u, Vec2 v);
    ScreenRect Project(const Vec3* points, int n) const;
    ScreenRect ProjectBox(const Vec3& lo, const Vec3& hi, bool& hidden) const;
    void Walk(int node, const ScreenRect& rect, int depth);

    std::vector<RoomShape> rooms_;
    float margin_ = 0.f;
    std::vector<Portal> portals_;
    std::vector<std::vector<int>> byNode_;  // portal indices touching each node
    struct Window {
        Vec3 lo, hi;
        std::vector<int> nodes;
    };
    std::vector<Window> windows_;
    std::vector<std::vector<int>> windowsByNode_;

    // the last See
    Mat4 viewProj_{1.f};
    Vec3 camPos_{0.f};
    float nearRadius_ = 0.f;
    std::vector<ScreenRect> seen_;
    std::vector<int> steps_;
    std::vector<std::vector<ScreenRect>> walked_;
};

}  // namespace eng
