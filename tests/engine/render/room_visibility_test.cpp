#include "engine/render/room_visibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// Rooms 4 m square and 3 m high. A (west) and B (east) share the wall x = 4 with a doorway at
// z 1.5..2.5; C lies north of A behind a solid wall; A has a front door to the outside at x 1..2
// in its south wall. Upstairs, D (with a floor) covers A and B, and U (without one) lies over C.
enum { A, B, C, U, D };
std::vector<RoomShape> House() {
    RoomShape a{{0.f, 0.f, 0.f}, {4.f, 3.f, 4.f}};
    a.doorways = {{2.f, 1.5f, 2.5f}, {1.f, 1.f, 2.f}};  // east to B, south to the garden
    RoomShape b{{4.f, 0.f, 0.f}, {8.f, 3.f, 4.f}};
    b.walls = {true, true, true, false};  // its west side is A's wall
    RoomShape c{{0.f, 0.f, 4.f}, {4.f, 3.f, 8.f}};
    c.walls = {true, false, true, true};  // its south side is A's solid north wall
    RoomShape u{{0.f, 3.f, 4.f}, {4.f, 6.f, 8.f}};
    u.floor = false;
    RoomShape d{{0.f, 3.f, 0.f}, {8.f, 6.f, 4.f}};
    return {a, b, c, u, d};
}

Mat4 ViewProj(const Vec3& eye, const Vec3& at) {
    return glm::perspectiveRH_NO(glm::radians(60.f), 16.f / 9.f, 0.1f, 100.f) *
           glm::lookAtRH(eye, at, Vec3(0.f, 1.f, 0.f));
}

constexpr float kNear = 0.15f;

std::string Seen(const RoomVisibility& v) {
    std::string s;
    const char* names[] = {"A", "B", "C", "U", "D"};
    for (int i = 0; i <= v.outside(); ++i)
        if (!v.SeenThrough(i).empty())
            s += std::string(s.empty() ? "" : " ") + (i == v.outside() ? "outside" : names[i]);
    return s;
}

// The portals between the camera and each seen node, in Seen's order ("0 1": the first holds the
// camera, the second lies one doorway on).
std::string Steps(const RoomVisibility& v) {
    std::string s;
    for (int i = 0; i <= v.outside(); ++i)
        if (!v.SeenThrough(i).empty()) s += (s.empty() ? "" : " ") + std::to_string(v.Steps(i));
    return s;
}

// Which rooms a camera sees: through a doorway yes, through a wall no, whatever the near plane may
// reach into counts, and from outside only what the outer doorway and the open tops show; and how
// many portals lie between the camera and each (the order they are drawn in).
TEST(RoomVisibility, RoomsAreSeenThroughDoorwaysNotWalls) {
    RoomVisibility v;
    v.Build(House(), 0.2f);
    const struct {
        const char* what;
        Vec3 eye, at;
        const char* seen;
        const char* steps;
    } cases[] = {
        {"in A looking east through the doorway", {1.f, 1.5f, 2.f}, {6.f, 1.f, 2.f}, "A B", "0 1"},
        {"in A looking north at the solid wall", {2.f, 1.5f, 1.f}, {2.f, 1.f, 8.f}, "A", "0"},
        {"in A looking west, the doorway behind", {3.f, 1.5f, 3.f}, {-4.f, 1.f, 3.f}, "A", "0"},
        {"in A looking south through the front door",
         {1.5f, 1.5f, 3.5f},
         {1.5f, 1.f, -5.f},
         "A outside",
         "0 1"},
        {"in B looking back at A's doorway", {7.f, 1.5f, 2.f}, {0.f, 1.f, 2.f}, "A B", "1 0"},
        {"in C looking up into the floorless room",
         {2.f, 1.f, 6.f},
         {2.f, 6.f, 7.5f},
         "C U outside",
         "0 1 2"},
        {"in A, pressed to the north wall", {2.f, 1.5f, 3.9f}, {-5.f, 1.5f, 3.9f}, "A C", "0 0"},
        {"in the doorway between A and B", {4.f, 1.5f, 2.f}, {4.f, 1.5f, 5.f}, "A B", "0 0"},
        {"in the garden facing the front door", {1.5f, 1.5f, -3.f}, {1.5f, 1.f, 3.f}, "A outside", "1 0"},
        {"in the garden facing the wall of B", {6.f, 1.5f, -3.f}, {6.f, 1.f, 3.f}, "outside", "0"},
        {"high above, looking down", {6.f, 12.f, 2.f}, {6.f, 0.f, 4.f}, "C U D outside", "2 1 1 0"},
    };
    for (const auto& c : cases) {
        v.See(ViewProj(c.eye, c.at), c.eye, kNear);
        EXPECT_EQ(Seen(v), c.seen) << c.what;
        EXPECT_EQ(Steps(v), c.steps) << c.what;
    }
    // a set of nodes is as near as its nearest seen one; none seen: -1
    const Vec3 eye{1.f, 1.5f, 2.f};
    v.See(ViewProj(eye, {6.f, 1.f, 2.f}), eye, kNear);
    EXPECT_EQ(v.Steps(RoomVisibility::Node(A) | RoomVisibility::Node(B)), 0);
    EXPECT_EQ(v.Steps(RoomVisibility::Node(B) | RoomVisibility::Node(C)), 1);
    EXPECT_EQ(v.Steps(RoomVisibility::Node(C)), -1);
    EXPECT_EQ(v.Steps(RoomVisibility::kEvery), 0);
}

// Through a doorway only the part of the room the doorway frames shows: a box in B straight
// through it is kept, one in B's corner beside it is not; from inside B both are.
TEST(RoomVisibility, ARoomSeenThroughADoorwayShowsOnlyWhatTheDoorwayFrames) {
    RoomVisibility v;
    v.Build(House(), 0.2f);
    const Vec3 inLine[2] = {{6.f, 0.f, 1.8f}, {6.5f, 1.f, 2.2f}};
    const Vec3 corner[2] = {{7.2f, 0.f, 3.2f}, {7.8f, 1.f, 3.8f}};
    const auto b = RoomVisibility::Node(B);
    ASSERT_EQ(v.NodesOf(inLine[0], inLine[1]), b);
    ASSERT_EQ(v.NodesOf(corner[0], corner[1]), b);
    const Vec3 eye{0.5f, 1.5f, 2.f};
    v.See(ViewProj(eye, {8.f, 1.f, 2.f}), eye, kNear);
    EXPECT_TRUE(v.Visible(b, inLine[0], inLine[1]));
    EXPECT_FALSE(v.Visible(b, corner[0], corner[1]));
    // seen from B or C: C is hidden, and the box lies beside B's doorway
    EXPECT_FALSE(v.Visible(b | RoomVisibility::Node(C), corner[0], corner[1]));
    EXPECT_TRUE(v.Visible(b | RoomVisibility::Node(A), corner[0], corner[1]));
    const Vec3 inB{5.f, 1.5f, 1.f};
    v.See(ViewProj(inB, {8.f, 1.f, 4.f}), inB, kNear);
    EXPECT_TRUE(v.Visible(b, corner[0], corner[1]));
    // a box behind the camera never shows
    EXPECT_FALSE(v.Visible(b, {4.2f, 0.f, 0.2f}, {4.4f, 0.5f, 0.4f}));
}

// Where things are seen from: the one room that holds them, every room they reach into or touch
// (walls, floors, door frames), and outside where part of them lies out of every room.
TEST(RoomVisibility, ThingsAreSeenFromTheRoomsTheyReachInto) {
    RoomVisibility v;
    v.Build(House(), 0.2f);
    const auto a = RoomVisibility::Node(A), b = RoomVisibility::Node(B), c = RoomVisibility::Node(C),
               u = RoomVisibility::Node(U), d = RoomVisibility::Node(D),
               out = RoomVisibility::Node(v.outside());
    const struct {
        const char* what;
        Vec3 lo, hi;
        RoomVisibility::Nodes nodes;
    } cases[] = {
        {"a chair in A", {1.f, 0.f, 1.f}, {1.5f, 0.9f, 1.5f}, a},
        {"a rug a centimetre into A's wall", {0.f, -0.01f, 0.f}, {3.99f, 0.01f, 4.01f}, a},
        {"the wall between A and B (touching C and U at its end, D on top)",
         {3.9f, 0.f, 0.f},
         {4.1f, 3.f, 4.f},
         a | b | c | u | d},
        {"a door frame in the doorway", {3.85f, 0.f, 1.4f}, {4.15f, 2.2f, 2.6f}, a | b},
        {"A's outer wall", {-0.1f, 0.f, 0.5f}, {0.1f, 3.f, 3.5f}, a | d | out},
        {"A's floor slab", {0.f, -0.1f, 0.f}, {4.f, 0.f, 4.f}, a | b | c | out},
        {"a cupboard in U", {1.f, 3.f, 5.f}, {2.f, 5.f, 6.f}, u},
        {"the upstairs floor's slab", {0.f, 2.9f, 0.f}, {8.f, 3.f, 4.f}, a | b | c | u | d},
        {"the slab of a floor over A alone", {0.5f, 2.9f, 0.5f}, {3.5f, 3.f, 3.5f}, a | d},
        {"a bed on D's floor", {1.f, 3.f, 1.f}, {2.f, 3.6f, 3.f}, d},
        {"a car in the garden", {10.f, 0.f, 1.f}, {12.f, 1.5f, 5.f}, out},
        {"the lawn, under the floors", {-10.f, -0.2f, -10.f}, {20.f, -0.01f, 20.f}, out},
    };
    for (const auto& k : cases) EXPECT_EQ(v.NodesOf(k.lo, k.hi), k.nodes) << k.what;
}

// A wall faded to show the player behind it is a window for that frame: the room behind shows
// through it, and again hides once the wall is solid.
TEST(RoomVisibility, AFadedWallShowsTheRoomBehindIt) {
    RoomVisibility v;
    v.Build(House(), 0.2f);
    const Vec3 eye{2.f, 1.5f, 1.f};
    const Mat4 vp = ViewProj(eye, {2.f, 1.f, 8.f});  // at A's solid north wall
    v.SetWindows({{{1.f, 0.f, 3.9f}, {3.f, 3.f, 4.1f}}});
    v.See(vp, eye, kNear);
    EXPECT_EQ(Seen(v), "A C U outside");  // and through C's open top into U
    v.SetWindows({});
    v.See(vp, eye, kNear);
    EXPECT_EQ(Seen(v), "A");
}

// Sides a room leaves open lead to its neighbour only where the neighbour's wall has a gap; two
// open sides make the whole shared face a portal; no rooms hide nothing.
TEST(RoomVisibility, OpenSidesJoinRoomsWhereNoWallStands) {
    RoomVisibility v;
    v.Build(House(), 0.2f);
    // in B close to the shared wall, looking at it beside the doorway
    const Vec3 eye{4.8f, 1.5f, 3.6f};
    v.See(ViewProj(eye, {0.f, 1.5f, 3.6f}), eye, kNear);
    EXPECT_EQ(Seen(v), "B");

    RoomShape a{{0.f, 0.f, 0.f}, {4.f, 3.f, 4.f}}, b{{4.f, 0.f, 0.f}, {8.f, 3.f, 4.f}};
    a.walls = {true, true, false, true};
    b.walls = {true, true, true, false};
    v.Build({a, b}, 0.2f);
    v.See(ViewProj(eye, {0.f, 1.5f, 3.6f}), eye, kNear);
    EXPECT_EQ(Seen(v), "A B outside");  // their open tops show the sky

    v.Build({}, 0.2f);
    EXPECT_EQ(v.NodesOf({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}), RoomVisibility::kEvery);
    v.See(ViewProj(eye, {0.f, 1.5f, 3.6f}), eye, kNear);
    EXPECT_TRUE(v.Visible(RoomVisibility::kEvery, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}));
}

}  // namespace
}  // namespace eng
