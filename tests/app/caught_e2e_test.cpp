// A player standing in a thief's way in level 1 is caught: the level ends in the revive offer or
// the game-over panel. The whole level scene runs as in the game, with physics and navigation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/store/memory_store.h"
#include "game/game.h"
#include "game/save/preferences.h"
#include "game/story/mission_ui.h"
#include "game/thieves/theif_controller.h"

namespace {

eng::GameObject* At(eng::World& w, const std::string& path) {
    return w.FindPath(path);
}
bool Active(eng::World& w, const std::string& path) {
    eng::GameObject* o = At(w, path);
    return o && o->activeInHierarchy();
}

// The level's world: physics, navigation (built afresh, no cache), the input layer, the UI system
// when asked, the scene files; `seed` for the thieves' choices.
eng::HostConfig Parts(uint64_t seed, bool ui) {
    eng::HostConfig c;
    c.physics = c.navigation = c.input = true;
    c.nav.useCache = false;
    c.ui = ui;
    c.seed = seed;
    c.scenes = std::string(PH_SOURCE_DIR) + "/assets/scenes";
    return c;
}

}  // namespace

TEST(CaughtEndToEnd, APlayerInTheThiefsWayIsCaughtAndSeesTheOfferOrTheGameOverPanel) {
    eng::MemoryStore store;
    game::Preferences::SetStore(&store);
    game::Preferences::Instance().SetLevel(1);
    {
        eng::Host host(Parts(5, true));
        eng::World& world = host.world();
        ASSERT_TRUE(world.scenes().LoadScene(game::kLevelScene)) << world.scenes().lastError();
        // Through the cutscene to play.
        double t = 0.0;
        while (!Active(world, "Timer") && t < 20.0) {
            world.Frame(1.f / 60.f);
            t += 1.0 / 60.0;
        }
        ASSERT_TRUE(Active(world, "Thieves/Level1/Thief1"));
        // The mission briefing opens as play begins and holds it: read it and close it.
        while (!Active(world, "Canvas/Mission") && t < 25.0) {
            world.Frame(1.f / 60.f);
            t += 1.0 / 60.0;
        }
        At(world, "Canvas/GamePlay/InstructionButton")->GetComponent<game::MissionUI>()->btnCloseBriefing();
        eng::GameObject* thief = At(world, "Thieves/Level1/Thief1");
        eng::GameObject* player = At(world, "Player");
        // Past the first seconds of play, in which no thief sees or catches anyone.
        auto* sight = thief->GetComponent<game::TheifController>();
        ASSERT_TRUE(sight);
        while (sight->inGrace() && t < 40.0) {
            world.Frame(1.f / 60.f);
            t += 1.0 / 60.0;
        }
        ASSERT_FALSE(sight->inGrace());
        // Stand 1.5 m in front of the thief, in its view, and wait.
        const eng::Vec3 f = thief->transform().forward();
        const eng::Vec3 p = thief->transform().position() + eng::Vec3(f.x, 0.f, f.z) * 1.5f;
        player->transform().SetPosition({p.x, 0.05f, p.z});
        bool ended = false;
        for (int i = 0; i < 60 * 15 && !ended; ++i) {
            world.Frame(1.f / 60.f);
            ended = Active(world, "Canvas/GameOver") || Active(world, "Canvas/RevivePanel");
        }
        EXPECT_TRUE(ended);
        EXPECT_FALSE(Active(world, "Player"));
        EXPECT_FALSE(Active(world, "Canvas/LevelComplete"));
        EXPECT_TRUE(sight->caughtPlayer);
        world.DestroyScene();
    }
    game::Preferences::SetStore(nullptr);
}

// A player who stands still at the spawn is not caught in the first seconds of play, and no
// patrol walks up to them meanwhile: every level's thieves keep their distance for the first
// ten seconds, whichever ways their patrols draw.
TEST(CaughtEndToEnd, NoPatrolReachesTheSpawnInTheFirstSecondsOfPlay) {
    for (int run = 0; run < 9; ++run) {
        const int level = 1 + run % 3;  // the levels with patrols
        const uint64_t seed = 5 + run / 3;
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        eng::MemoryStore store;
        game::Preferences::SetStore(&store);
        game::Preferences::Instance().SetLevel(level);
        game::Preferences::Instance().SetLevelUnlock(level);
        {
            eng::Host host(Parts(seed, false));
            eng::World& world = host.world();
            ASSERT_TRUE(world.scenes().LoadScene(game::kLevelScene)) << world.scenes().lastError();
            double t = 0.0;
            while (!Active(world, "Timer") && t < 30.0) {
                world.Frame(1.f / 60.f);
                t += 1.0 / 60.0;
            }
            ASSERT_TRUE(Active(world, "Timer"));
            eng::GameObject* player = At(world, "Player");
            eng::GameObject* thieves = At(world, "Thieves/Level" + std::to_string(level));
            ASSERT_TRUE(player && thieves);
            const eng::Vec3 spawn = player->transform().position();
            ASSERT_FALSE(thieves->GetComponentsInChildren<game::TheifController>(false).empty());
            float nearest = 1e9f;
            for (int i = 0; i < 60 * 10 && Active(world, "Player"); ++i) {
                world.Frame(1.f / 60.f);
                for (auto* c : thieves->GetComponentsInChildren<game::TheifController>(false)) {
                    const eng::Vec3 d = c->transform().position() - spawn;
                    nearest = std::min(nearest, std::hypot(d.x, d.z));
                }
            }
            EXPECT_TRUE(Active(world, "Player"));
            EXPECT_GT(nearest, 3.f);
            world.DestroyScene();
        }
        game::Preferences::SetStore(nullptr);
    }
}
