// Level 3 played as a player plays it: the trap is set at the action place, the player leaves the
// dining room, the thief walks its round to the sawn chair and falls, and the camera shows the
// thief whole, with nothing solid in between (from beyond the table, with the broken chair at its
// foot). The whole level scene runs as in the game, with physics and navigation (the reaction
// tests of play_level_test.cpp put the thief on the trap by hand).
//
// At the action place itself the play camera stands close behind the player (about 1.2 m from the
// head): the action place is 1.4 m inside the dining room's door and the camera keeps to the
// player's side of the wall behind it (docs/interaction.md). The thief's round passes a metre from
// the action place, so a player who stays there is caught before the thief reaches the chair.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/physics/physics_world.h"
#include "engine/store/memory_store.h"
#include "game/game.h"
#include "game/interaction/play_camera.h"
#include "game/interaction/prank_manager.h"
#include "game/level/game_manager.h"
#include "game/save/preferences.h"
#include "game/story/mission_ui.h"

namespace {

eng::HostConfig Parts(uint64_t seed) {
    eng::HostConfig c;
    c.physics = c.navigation = c.input = true;
    c.nav.useCache = false;
    c.seed = seed;
    c.scenes = std::string(PH_SOURCE_DIR) + "/assets/scenes";
    return c;
}

bool Active(eng::World& w, const std::string& path) {
    eng::GameObject* o = w.FindPath(path);
    return o && o->activeInHierarchy();
}

bool Within(const eng::GameObject* hit, const eng::GameObject* o) {
    for (; hit; hit = hit->parent())
        if (hit == o) return true;
    return false;
}

}  // namespace

class LevelThreeReaction : public ::testing::TestWithParam<uint64_t> {};

TEST_P(LevelThreeReaction, TheThiefFallingOffTheSawnChairIsSeenWhole) {
    eng::MemoryStore store;
    game::Preferences::SetStore(&store);
    game::Preferences::Instance().SetLevel(3);
    game::Preferences::Instance().SetLevelUnlock(3);
    {
        eng::Host host(Parts(GetParam()));
        eng::World& world = host.world();
        ASSERT_TRUE(world.scenes().LoadScene(game::kLevelScene)) << world.scenes().lastError();
        double t = 0.0;
        auto run = [&](double seconds) {
            for (const double end = t + seconds; t < end; t += 1.0 / 60.0) world.Frame(1.f / 60.f);
        };
        // Through the cutscene to play; the briefing read and closed.
        for (int i = 0; i < 40 * 60 && !Active(world, "Canvas/Mission"); ++i) run(1.0 / 60.0);
        ASSERT_TRUE(Active(world, "Canvas/Mission"));
        world.FindPath("Canvas/GamePlay/InstructionButton")
            ->GetComponent<game::MissionUI>()
            ->btnCloseBriefing();
        eng::GameObject* player = world.FindPath("Player");
        eng::GameObject* place = world.FindPath("Levels/Level3/ActionPlace");
        eng::GameObject* chair = world.FindPath("Levels/Level3/SawnChair");
        eng::GameObject* thief = world.FindPath("Thieves/Level3/Thief1");
        auto* prank = world.FindPath("PrankManager")->GetComponent<game::PrankManager>();
        auto* cam = world.FindPath("MainCamera")->GetComponent<game::PlayCamera>();
        auto* physics = world.services().Get<eng::PhysicsWorld>();
        ASSERT_TRUE(player && place && chair && thief && prank && cam && physics);
        // The trap set at the action place, then the player out in the hall, facing the door.
        player->transform().SetPosition(place->transform().position());
        run(0.5);
        prank->ActionPerformBtnFunction();
        ASSERT_TRUE(chair->activeInHierarchy());
        player->transform().SetPosition({2.6f, 0.f, 3.5f});
        run(0.5);
        for (const double give = t + 60.0; cam->focus() != thief && t < give;) run(0.25);
        ASSERT_EQ(cam->focus(), thief) << "the thief did not fall off the chair within a minute";
        EXPECT_NE(game::GameManager::_instance->outcome(), game::GameManager::Outcome::Captured);
        run(1.0);
        const eng::Vec3 c = cam->transform().position();
        const eng::Quat rot = cam->transform().rotation();
        const eng::Vec3 feet = thief->transform().position();
        const struct {
            const char* what;
            eng::Vec3 point;
        } points[] = {{"the thief's feet", feet + eng::Vec3(0.f, 0.1f, 0.f)},
                      {"the thief's middle", feet + eng::Vec3(0.f, 0.9f, 0.f)},
                      {"the thief's head", feet + eng::Vec3(0.f, 1.7f, 0.f)}};
        for (const auto& p : points) {
            SCOPED_TRACE(p.what);
            const eng::Vec3 local = glm::inverse(rot) * (p.point - c);
            ASSERT_GT(local.z, 0.f);
            EXPECT_LT(std::fabs(glm::degrees(std::atan2(local.y, local.z))), 28.f);
            EXPECT_LT(std::fabs(glm::degrees(std::atan2(local.x, local.z))), 28.f);
            const float len = glm::length(p.point - c);
            eng::RaycastHit hit;
            if (physics->Raycast(c, (p.point - c) / len, len, hit, eng::kAllLayers,
                                 eng::QueryTriggers::Ignore))
                EXPECT_TRUE(Within(hit.gameObject, thief)) << "hidden behind " << hit.gameObject->name()
                                                           << " at " << hit.distance << " m of " << len;
        }
    }
    game::Preferences::SetStore(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LevelThreeReaction, ::testing::Values(1u, 2u, 3u));
