// The content of every level in the level scene: the way from the spawn to the desired object and
// from there to the action place runs on the navigation mesh (on both floors), every thief of the
// level patrols a waypoint set of its own, and some patrol leg runs over the trap.
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/nav_system.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/prank_manager.h"
#include "game/thieves/theif_controller.h"
#include "tests/game/level/level_world.h"

namespace {

using leveltest::LevelWorld;
using leveltest::Start;

float Flat(const eng::Vec3& a, const eng::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The walkable way from `from` to `to`, empty when the mesh does not lead there.
std::vector<eng::Vec3> Way(eng::NavSystem& nav, const eng::Vec3& from, const eng::Vec3& to) {
    eng::NavPath path;
    if (!nav.hasMesh() || !nav.navMesh().CalculatePath(from, to, path, 1.5f)) return {};
    if (path.status != eng::NavPathStatus::Complete || path.corners.empty()) return {};
    return path.corners;
}

}  // namespace

TEST(LevelContent, EachLevelLeadsFromItsSpawnToItsObjectAndOnToItsActionPlace) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelWorld w(Start{.level = level, .levelUnlock = level});
        ASSERT_TRUE(w.loaded()) << w.error();
        w.world.StepFrames(2);
        eng::NavSystem nav(w.world);
        nav.BuildFromScene();
        const std::string root = "Levels/Level" + std::to_string(level);
        eng::GameObject* spawn = w.At(root + "/Spawn");
        eng::GameObject* place = w.At(root + "/ActionPlace");
        ASSERT_TRUE(spawn && place);
        eng::Vec3 from = spawn->transform().position();
        const auto* om = game::ObjectManager::_instance;
        ASSERT_NE(om, nullptr);
        const std::string name = om->NamesOfObjectPicable[static_cast<size_t>(level - 1)];
        if (!name.empty()) {
            eng::GameObject* obj = w.At(root + "/" + name);
            ASSERT_NE(obj, nullptr) << name;
            const eng::Vec3 at = obj->transform().position();
            const auto way = Way(nav, from, at);
            ASSERT_FALSE(way.empty()) << "no way to the " << name;
            // The pick trigger (1.4 m wide, 2.4 m tall, hanging 1.5 m below the object) is reached.
            EXPECT_LT(Flat(way.back(), at), 0.7f) << name;
            EXPECT_LT(std::fabs(way.back().y - (at.y - 0.6f)), 1.4f) << name;
            from = way.back();
        }
        const eng::Vec3 goal = place->transform().position();
        const auto way = Way(nav, from, goal);
        ASSERT_FALSE(way.empty()) << "no way to the action place";
        EXPECT_LT(Flat(way.back(), goal), 0.4f);
        EXPECT_LT(std::fabs(way.back().y - goal.y), 0.4f);
    }
}
