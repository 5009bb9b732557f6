// A player standing in a thief's way is caught, in every level: the level ends in the revive offer
// or the game-over panel. The whole level scene runs as in the game, with physics and navigation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_system.h"
#include "engine/store/memory_store.h"
#include "game/game.h"
#include "game/level/game_manager.h"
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

// A player standing on a thief's way is caught, in every level and on several seeds (the
// thieves' draws): the outcome is "captured" within a few seconds of play, then the revive offer
// or the game-over panel. The spot is on the navigation mesh on the straight first stretch of the
// way a thief is walking (from where it stands to its waypoint), 1.4 m ahead of it: on the thief's
// floor and on its actual path however the level's rooms lie. (In front of a thief's first pose
// would be off the upper floor in some levels, and beside a thief that turns for its next
// waypoint in others; past a corner of its way, the chase can turn the thief away from the player.)
class CaughtInEveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(CaughtInEveryLevel, APlayerOnAThiefsWayIsCapturedAndSeesTheOfferOrTheGameOverPanel) {
    const int level = GetParam();
    constexpr float kAhead = 1.4f;        // metres along the thief's way
    constexpr double kCatchWithin = 8.0;  // seconds of play
    for (uint64_t seed : {1u, 5u, 8u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        eng::MemoryStore store;
        game::Preferences::SetStore(&store);
        game::Preferences::Instance().SetLevel(level);
        game::Preferences::Instance().SetLevelUnlock(level);
        {
            eng::Host host(Parts(seed, true));
            eng::World& world = host.world();
            ASSERT_TRUE(world.scenes().LoadScene(game::kLevelScene)) << world.scenes().lastError();
            double t = 0.0;
            auto step = [&] {
                world.Frame(1.f / 60.f);
                t += 1.0 / 60.0;
            };
            const std::string pair = "Thieves/Level" + std::to_string(level);
            // Through the cutscene to play.
            while (!Active(world, "Timer") && t < 30.0) step();
            ASSERT_TRUE(Active(world, pair + "/Thief1"));
            // The mission briefing opens as play begins and holds it: read it and close it.
            while (!Active(world, "Canvas/Mission") && t < 35.0) step();
            At(world, "Canvas/GamePlay/InstructionButton")
                ->GetComponent<game::MissionUI>()
                ->btnCloseBriefing();
            eng::GameObject* player = At(world, "Player");
            auto* nav = world.services().Get<eng::NavSystem>();
            ASSERT_TRUE(player && nav);
            struct Walker {
                eng::GameObject* thief;
                game::TheifController* sight;
                eng::NavMeshAgent* agent;
                eng::Vec3 heading{1e9f};  // its destination, and since when
                double since = 0.0;
            };
            std::vector<Walker> walkers;
            for (eng::GameObject* o : At(world, pair)->children()) {
                if (!o->activeInHierarchy()) continue;
                walkers.push_back(
                    {o, o->GetComponent<game::TheifController>(), o->GetComponent<eng::NavMeshAgent>()});
                ASSERT_TRUE(walkers.back().sight && walkers.back().agent) << o->name();
            }
            ASSERT_FALSE(walkers.empty());
            // Past the first seconds of play, in which no thief sees or catches anyone, and until a
            // thief is well on its way to a waypoint: the same destination for half a second,
            // walking, facing along a straight first stretch of its way longer than the spot's
            // distance (it may be standing at a waypoint, its stop is 10 s, or leaving one and
            // still turning).
            eng::Vec3 spot{0.f};
            const Walker* chosen = nullptr;
            for (const double give = t + 90.0; !chosen;) {
                ASSERT_LT(t, give) << "no thief set out on a long enough way";
                step();
                for (Walker& w : walkers) {
                    if (eng::Distance(w.agent->destination(), w.heading) > 0.1f) {
                        w.heading = w.agent->destination();
                        w.since = t;
                    }
                    if (chosen || w.sight->inGrace() || w.sight->IsPlayer || !w.agent->hasPath() ||
                        w.agent->pathPending() || t - w.since < 0.5 ||
                        w.agent->remainingDistance() < kAhead + 0.2f)
                        continue;
                    const eng::Vec3 v = w.agent->velocity();
                    if (std::hypot(v.x, v.z) < 0.5f) continue;
                    eng::NavPath way;
                    const eng::Vec3 q = w.thief->transform().position();
                    if (!nav->CalculatePath(q, w.agent->destination(), way) || way.corners.size() < 2)
                        continue;
                    const eng::Vec3 stretch = way.corners[1] - way.corners[0];
                    const eng::Vec3 f = w.thief->transform().forward();
                    const eng::Vec3 flat{stretch.x, 0.f, stretch.z};
                    const float len = glm::length(flat);
                    if (len < kAhead + 0.2f || eng::Angle(flat, eng::Vec3(f.x, 0.f, f.z)) > 20.f) continue;
                    spot = way.corners[0] + stretch * (kAhead / len);
                    chosen = &w;
                }
            }
            ASSERT_EQ(game::GameManager::_instance->outcome(), game::GameManager::Outcome::None);
            player->transform().SetPosition({spot.x, spot.y + 0.05f, spot.z});
            const double placed = t;
            while (Active(world, "Player") && t - placed < kCatchWithin) step();
            EXPECT_EQ(game::GameManager::_instance->outcome(), game::GameManager::Outcome::Captured)
                << "not caught within " << kCatchWithin << " s of standing on " << chosen->thief->name()
                << "'s way at (" << spot.x << ", " << spot.y << ", " << spot.z << ")";
            // By that thief, or the other one that came by meanwhile.
            bool caught = false;
            for (const Walker& w : walkers) caught = caught || w.sight->caughtPlayer;
            EXPECT_TRUE(caught);
            // The revive offer or the game-over panel follows.
            while (!(Active(world, "Canvas/GameOver") || Active(world, "Canvas/RevivePanel")) &&
                   t - placed < 15.0)
                step();
            EXPECT_TRUE(Active(world, "Canvas/GameOver") || Active(world, "Canvas/RevivePanel"));
            EXPECT_FALSE(Active(world, "Player"));
            EXPECT_FALSE(Active(world, "Canvas/LevelComplete"));
            world.DestroyScene();
        }
        game::Preferences::SetStore(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CaughtInEveryLevel, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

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
