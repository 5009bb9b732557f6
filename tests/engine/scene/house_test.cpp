/*
 * Checks how the "house" block of a scene object expands into child objects: a room becomes a
 * child placed at its centre, holding wall pieces, doors and a floor made from the named
 * templates. Two tests build a World from JSON text and read back names, positions and sizes. The
 * last stops at the prepare step, where a faulty block must give no scene and a problem naming the
 * object.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/scene/test_components.h"
#include "tests/support/scene_text.h"

using namespace eng;

TEST(House, RoomsExpandIntoWallsDoorsAndFloors) {
    // Kitchen leaves out "walls" and "floor" and takes the defaults, seen below as north and east
    // walls and a floor. Hall names two walls and turns its floor off with null.
    const char* text = R"({
      "templates": { "Wall": { "components": { "Hinge": { "openAngle": 0 } } }, "Door": { "tag": "Doors" }, "Floor": {} },
      "objects": [ { "name": "House", "house": {
          "wall": "Wall", "door": "Door", "floor": "Floor", "height": 3, "thickness": 0.2,
          "rooms": [
            { "name": "Kitchen", "min": [0, 0], "max": [4, 3],
              "doors": [ { "side": "north", "at": 1, "width": 1, "name": "KitchenDoor" } ] },
            { "name": "Hall", "min": [4, 0], "max": [8, 3], "walls": ["north", "east"], "floor": null }
          ] } } ]
    })";
    std::vector<scene::Problem> problems;
    World w;
    ASSERT_TRUE(test::BuildSceneText(w, text, "house.json", PH_TEST_SCENES, problems))
        << scene::Summary(problems);
    GameObject* house = w.Find("House");
    ASSERT_NE(house, nullptr);
    GameObject* kitchen = house->FindChild("Kitchen");
    ASSERT_NE(kitchen, nullptr);
    // The room spans x 0..4, so its centre is 2. position() is in world space: the door below
    // reads 1, not its offset of -1 from that centre.
    EXPECT_NEAR(kitchen->transform().position().x, 2.f, 1e-5);
    EXPECT_NE(kitchen->FindChild("Floor"), nullptr);
    GameObject* door = kitchen->FindChild("KitchenDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->tag(), "Doors");
    EXPECT_NEAR(door->transform().position().x, 1.f, 1e-5);
    EXPECT_NEAR(door->transform().position().z, 3.f, 1e-5);
    // North wall split by the door: 0..0.5 and 1.5..4.
    GameObject* w0 = kitchen->FindChild("Wall_north_0");
    GameObject* w1 = kitchen->FindChild("Wall_north_1");
    ASSERT_TRUE(w0 && w1);
    // A piece's local x scale is its length. The door, centred at 1 and 1 wide, leaves pieces 0.5
    // and 2.5 long, the second centred at (1.5 + 4) / 2 = 2.75.
    EXPECT_NEAR(w0->transform().localScale().x, 0.5f, 1e-5);
    EXPECT_NEAR(w1->transform().localScale().x, 2.5f, 1e-5);
    EXPECT_NEAR(w1->transform().position().x, 2.75f, 1e-5);
    EXPECT_NE(kitchen->FindChild("Wall_east_0"), nullptr);
    GameObject* hall = house->FindChild("Hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->children().size(), 2u);  // north and east walls only, no floor
}

TEST(House, AChildNamedLikeARoomIsMergedIntoIt) {
    const char* text = R"({
      "templates": { "Wall": {} },
      "objects": [ { "name": "House", "house": {
          "wall": "Wall", "rooms": [ { "name": "Kitchen", "min": [2, 2], "max": [6, 4], "walls": ["north"] } ] },
          "children": [ { "name": "Kitchen", "tag": "Room", "children": [ { "name": "Table", "position": [1, 0, 0] } ] },
                        { "name": "Garden" } ] } ]
    })";
    std::vector<scene::Problem> problems;
    World w;
    ASSERT_TRUE(test::BuildSceneText(w, text, "house.json", PH_TEST_SCENES, problems))
        << scene::Summary(problems);
    GameObject* house = w.Find("House");
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(house->children().size(), 2u);  // one Kitchen (the room, merged) and the Garden
    GameObject* kitchen = house->FindChild("Kitchen");
    ASSERT_NE(kitchen, nullptr);
    // The tag and the table come from the listed child, the wall from the room: one object carries
    // both.
    EXPECT_EQ(kitchen->tag(), "Room");
    ASSERT_NE(kitchen->FindChild("Wall_north_0"), nullptr);
    GameObject* table = kitchen->FindChild("Table");
    ASSERT_NE(table, nullptr);
    // Relative to the room's centre (4, 3).
    EXPECT_NEAR(table->transform().position().x, 5.f, 1e-5);
    EXPECT_NEAR(table->transform().position().z, 3.f, 1e-5);
}

TEST(House, BadDescriptionsNameTheRoom) {
    // A pair holds a house block and part of the message it must cause. The first room is 0 wide
    // in x; the third one's door is centred only 0.1 from the corner of a side 2 long.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"wall": "W", "rooms": [{"name": "K", "min": [0, 0], "max": [0, 3]}]})", "room 'K': max"},
        {R"({"wall": "W", "rooms": [{"name": "K", "min": [0, 0], "max": [2, 2], "doors": [{"side": "up", "at": 1}]}]})",
         "side"},
        {R"({"wall": "W", "rooms": [{"name": "K", "min": [0, 0], "max": [2, 2], "doors": [{"side": "north", "at": 1.9}]}]})",
         "does not fit"},
        {R"({"rooms": []})", "wall"},
    };
    for (const auto& [house, expected] : cases) {
        // The wrapper defines template W, so the "wall" of a case resolves and its own fault is
        // what gets reported.
        const std::string text =
            std::string(R"({"templates": {"W": {}}, "objects": [{"name": "H", "house": )") + house + "}]}";
        std::vector<scene::Problem> problems;
        EXPECT_EQ(scene::PrepareSceneText(text, "h.json", PH_TEST_SCENES, {}, problems), nullptr) << house;
        const std::string msg = scene::Summary(problems);
        EXPECT_NE(msg.find(expected), std::string::npos) << msg;
        EXPECT_NE(msg.find("object 'H'"), std::string::npos) << msg;
    }
}
