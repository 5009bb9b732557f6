#pragma once
// A house-sized box layout for navigation tests and benchmarks: a 16 m x 12 m floor, 2.5 m walls
// 0.2 m thick, four rooms joined by 1 m door gaps, some furniture, and a closed store room
// nobody can walk into.
//
//   z=12 +-----------------+-----------------+
//        |  room C         |  room D         |
//        |           [sofa]|        +-----+  |
//        |                 D2       |store|  |   D1: gap in x=8, z 2.5..3.5
//   z=6  +----D3----+------+        +-----+  |   D2: gap in x=8, z 8.5..9.5
//        |  room A  |      |                 |   D3: gap in z=6, x 3..4
//        |  [table] |      D1  room B        |   D4: gap in z=6, x 11..12 (B to D)
//   z=0  +----------+------+--------D4-------+
//        x=0               x=8              x=16
// (D4 is in the middle wall z=6 between B and D.)
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_geometry.h"

namespace navtest {

inline constexpr float kWallHeight = 2.5f;
inline constexpr float kWallHalf = 0.1f;  // walls are 0.2 m thick

// A wall along x (at `z`) from x0 to x1, or along z (at `x`) from z0 to z1.
inline void WallX(eng::NavBoxGeometry& g, float z, float x0, float x1) {
    g.AddMinMax({x0, 0.f, z - kWallHalf}, {x1, kWallHeight, z + kWallHalf});
}
inline void WallZ(eng::NavBoxGeometry& g, float x, float z0, float z1) {
    g.AddMinMax({x - kWallHalf, 0.f, z0}, {x + kWallHalf, kWallHeight, z1});
}

// One house with its south-west corner at `origin` (x, z). `doorEast` and `doorNorth` open a
// 1 m gap in the outer east wall (z 4..5, room B) and north wall (x 2..3, room C), so houses
// laid side by side (16 m apart in x, 12 m in z) join into an estate.
inline void AddHouse(eng::NavBoxGeometry& g, eng::Vec2 origin = {0.f, 0.f}, bool doorEast = false,
                     bool doorNorth = false) {
    eng::NavBoxGeometry h;
    h.AddMinMax({-0.5f, -0.2f, -0.5f}, {16.5f, 0.f, 12.5f});  // floor, top at y = 0
    WallX(h, 0.f, -0.1f, 16.1f);
    if (doorNorth) {
        WallX(h, 12.f, -0.1f, 2.f);
        WallX(h, 12.f, 3.f, 16.1f);
    } else {
        WallX(h, 12.f, -0.1f, 16.1f);
    }
    WallZ(h, 0.f, -0.1f, 12.1f);
    if (doorEast) {
        WallZ(h, 16.f, -0.1f, 4.f);
        WallZ(h, 16.f, 5.f, 12.1f);
    } else {
        WallZ(h, 16.f, -0.1f, 12.1f);
    }
    // Middle wall x = 8 with D1 (z 2.5..3.5) and D2 (z 8.5..9.5).
    WallZ(h, 8.f, 0.f, 2.5f);
    WallZ(h, 8.f, 3.5f, 8.5f);
    WallZ(h, 8.f, 9.5f, 12.f);
    // Cross wall z = 6: west part with D3 (x 3..4), east part with D4 (x 11..12).
    WallX(h, 6.f, 0.f, 3.f);
    WallX(h, 6.f, 4.f, 8.f);
    WallX(h, 6.f, 8.f, 11.f);
    WallX(h, 6.f, 12.f, 16.f);
    // Furniture.
    h.AddMinMax({2.f, 0.f, 1.5f}, {3.5f, 0.8f, 2.5f});    // table in A
    h.AddMinMax({5.f, 0.f, 10.5f}, {7.5f, 0.9f, 11.5f});  // sofa in C
    h.AddMinMax({11.f, 0.f, 2.f}, {11.6f, 1.8f, 4.f});    // cupboard in B
    // Closed store room in D: x 12..15, z 8..10.5, no door.
    WallX(h, 8.f, 12.f, 15.f);
    WallX(h, 10.5f, 12.f, 15.f);
    WallZ(h, 12.f, 8.f, 10.5f);
    WallZ(h, 15.f, 8.f, 10.5f);
    for (eng::NavBox b : h.boxes) {
        b.center += eng::Vec3(origin.x, 0.f, origin.y);
        g.boxes.push_back(b);
    }
}

inline eng::NavBoxGeometry House() {
    eng::NavBoxGeometry g;
    AddHouse(g);
    return g;
}

// `nx` by `nz` houses joined by their outer doors.
inline eng::NavBoxGeometry Estate(int nx, int nz) {
    eng::NavBoxGeometry g;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) AddHouse(g, {16.f * i, 12.f * j}, i + 1 < nx, j + 1 < nz);
    return g;
}

// Walkable spots, one per room, spread for crowds.
inline std::vector<eng::Vec3> RoomSpots() {
    return {{1.f, 0.f, 4.5f}, {6.f, 0.f, 1.f}, {10.f, 0.f, 1.f}, {14.f, 0.f, 4.f},
            {1.f, 0.f, 8.f},  {4.f, 0.f, 9.f}, {10.f, 0.f, 9.f}, {14.f, 0.f, 11.3f}};
}

}  // namespace navtest
