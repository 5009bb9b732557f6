// The bot lures a thief over the trap where no patrol crosses it: level 1's scene with the thief's
// waypoints moved into the living room's south half and the garage (none of its ways runs through
// the kitchen doorway, where the puddle lies; two stops stand by the doorway, as a thief pausing
// near the trap), and a hiding place in the kitchen beyond it. The whole level runs as in the
// game (physics, navigation, the input layer, the UI), the bot playing through the input layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bot.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/store/memory_store.h"
#include "game/game.h"
#include "game/save/preferences.h"

namespace {

eng::HostConfig Parts(uint64_t seed) {
    eng::HostConfig c;
    c.physics = c.navigation = c.input = c.ui = true;
    c.nav.useCache = false;
    c.seed = seed;
    c.scenes = std::string(PH_SOURCE_DIR) + "/assets/scenes";
    return c;
}

// Moves the waypoints of `set` (its children, in order) to `at`.
void Place(eng::World& w, const std::string& set, const std::vector<eng::Vec3>& at) {
    eng::GameObject* s = w.FindPath(set);
    ASSERT_TRUE(s) << set;
    ASSERT_EQ(s->children().size(), at.size()) << set;
    for (size_t i = 0; i < at.size(); ++i) s->children()[i]->transform().SetPosition(at[i]);
}

}  // namespace

// On some seeds (2, 5, 10, 11 of 1 to 11) the thief, from its stop by the doorway, sees the bot
// stepping about at the hiding place and chases it over the puddle first: a win, but no lure. The
// seeds below are ones where it hides unseen and has to lure.
TEST(BotLure, WhereNoPatrolCrossesTheTrapTheBotLuresAThiefOverItAndWins) {
    for (uint64_t seed : {1u, 3u, 6u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        eng::MemoryStore store;
        game::Preferences::SetStore(&store);
        game::Preferences::Instance().SetLevel(1);
        game::Preferences::Instance().SetLevelUnlock(1);
        {
            eng::Host host(Parts(seed));
            eng::World& world = host.world();
            app::Bot bot(world);
            world.AddSystem(bot, eng::SystemOrder::Driver);
            ASSERT_TRUE(world.scenes().LoadScene(game::kLevelScene)) << world.scenes().lastError();
            Place(world, "Levels/Level1/Waypoints",
                  {{6.6f, 0.f, 6.0f},
                   {5.0f, 0.f, 1.5f},
                   {10.0f, 0.f, 1.5f},
                   {8.4f, 0.f, 6.0f},
                   {13.0f, 0.f, 1.5f},
                   {15.8f, 0.f, 5.8f},
                   {12.4f, 0.f, 4.0f},
                   {7.0f, 0.f, 1.2f},
                   {8.6f, 0.f, 1.4f},
                   {6.2f, 0.f, 3.0f},
                   {9.0f, 0.f, 3.2f}});
            world.CreateObject("HideSpot", world.FindPath("Levels/Level1"))
                .transform()
                .SetPosition({10.4f, 0.f, 11.4f});
            for (int frame = 0; bot.outcome() == app::Bot::Outcome::Playing && frame < 60 * 300; ++frame)
                world.Frame(1.f / 60.f);
            const std::string report = bot.Report(1);
            EXPECT_EQ(bot.outcome(), app::Bot::Outcome::Won) << report;
            EXPECT_TRUE(bot.lured()) << report;
            EXPECT_NE(report.find("seen: leading the thief over the trap"), std::string::npos) << report;
            world.RemoveSystem(bot);
            world.DestroyScene();
        }
        game::Preferences::SetStore(nullptr);
    }
}
