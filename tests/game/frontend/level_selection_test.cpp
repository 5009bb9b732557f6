// The level selection: locks follow LevelUnlock, lock pictures, the chosen level stored before
// the fade, Back.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/frontend/level_selection.h"
#include "game/save/preferences.h"
#include "tests/game/frontend/frontend_world.h"

using fetest::FrontendWorld;
using game::LevelSelection;

namespace {
// Levels count from 1, so 3 gives "Canvas/Levels/Level3"; the tests append "/lock" or "/Image" to
// reach the two children that swap visibility.
std::string ButtonPath(int n) {
    return "Canvas/Levels/Level" + std::to_string(n);
}
}  // namespace

TEST(LevelSelection, LocksFollowLevelUnlock) {
    // The stored value is the highest open level: with 4, levels 1 to 4 are open and 5 to 10
    // locked. 10 opens exactly the ten buttons, and 25 checks that a value beyond the last button
    // still just opens them all.
    for (int unlock : {1, 4, 10, 25}) {
        FrontendWorld w;
        game::Preferences::Instance().SetLevelUnlock(unlock);
        ASSERT_TRUE(w.Load("LevelSelection")) << w.error();
        // Time is frozen after the load, so the scale of 1 expected below can only come from the
        // screen's own work in the first frame.
        w.world.SetTimeScale(0.f);
        w.Frame();
        EXPECT_FLOAT_EQ(w.world.time().timeScale, 1.f);
        for (int n = 1; n <= 10; ++n) {
            const bool open = n <= unlock;
            SCOPED_TRACE("unlock " + std::to_string(unlock) + ", level " + std::to_string(n));
            EXPECT_EQ(w.Get<eng::ui::Button>(ButtonPath(n))->enabled(), open);
            EXPECT_EQ(w.At(ButtonPath(n) + "/lock")->activeSelf(), !open);
            EXPECT_EQ(w.At(ButtonPath(n) + "/Image")->activeSelf(), open);
            // The picture is compared only where the lock is visible.
            if (!open) {
                EXPECT_EQ(w.Get<eng::ui::Image>(ButtonPath(n) + "/lock")->sprite, "pictures/lock.png");
            }
        }
    }
}

TEST(LevelSelection, OneLockPictureOrOnePerLevel) {
    for (bool multiple : {false, true}) {
        FrontendWorld w;
        w.world.scenes().RegisterBuilder("Grid", [multiple](eng::World& world) {
            eng::GameObject& root = world.CreateObject("Grid");
            auto& sel = root.AddComponent<LevelSelection>();
            sel.lockSprite = "lock.png";
            sel.multipleLocks = multiple;
            // Entries go by level number minus one: level 3 takes index 2, "l3.png". Four entries
            // for five buttons leave the last level past the end of the list.
            sel.multipleLockSprite = {"l1.png", "l2.png", "l3.png", "l4.png"};  // level 5 has none
            for (int n = 1; n <= 5; ++n) {
                eng::GameObject& b = world.CreateObject("B" + std::to_string(n), &root);
                world.CreateObject("lock", &b).AddComponent<eng::ui::Image>();
                world.CreateObject("Image", &b).SetActive(false);
                // The order of pushing gives a button its level number, so B1 has to go in first.
                sel.levels.push_back(&b.AddComponent<eng::ui::Button>());
            }
        });
        // Levels 3, 4 and 5 stay locked, which are the ones whose pictures are read below.
        game::Preferences::Instance().SetLevelUnlock(2);
        ASSERT_TRUE(w.Load("Grid"));
        w.Frame();
        auto lockOf = [&](int n) {
            return w.Get<eng::ui::Image>("Grid/B" + std::to_string(n) + "/lock")->sprite;
        };
        EXPECT_EQ(lockOf(3), multiple ? "l3.png" : "lock.png");
        EXPECT_EQ(lockOf(4), multiple ? "l4.png" : "lock.png");
        EXPECT_EQ(lockOf(5), "lock.png");  // no entry of its own: the common picture
    }
}

TEST(LevelSelection, ChoosingLevelThreeStoresItBeforeTheFade) {
    FrontendWorld w;
    w.world.scenes().RegisterBuilder("Load", [](eng::World& world) { world.CreateObject("Loading"); });
    game::Preferences::Instance().SetLevelUnlock(5);
    ASSERT_TRUE(w.Load("LevelSelection"));
    w.Frame();
    // Starts at 0 so that a 3 can only have been read inside the listener, at the moment the fade
    // starts; reading the level after the click would not prove the order.
    int levelAtFade = 0;
    std::string to;
    auto sub = w.fader().fadeStarted.Add([&](const std::string& name) {
        levelAtFade = game::Preferences::Instance().Level();
        to = name;
    });
    // Pressed through its button, as a player would.
    ASSERT_TRUE(w.Get<eng::ui::Button>(ButtonPath(3))->Click());
    EXPECT_EQ(levelAtFade, 3);
    EXPECT_EQ(to, "Load");
    // Read from the store by its key, with 0 as the default, so a value that never got there fails
    // the check.
    EXPECT_EQ(w.ownStore.GetInt("level", 0), 3);
    EXPECT_TRUE(w.RunUntilScene("Load", 1.0));
}

TEST(LevelSelection, BackLeavesTheLevelAlone) {
    FrontendWorld w;
    w.world.scenes().RegisterBuilder("MainMenu", [](eng::World& world) { world.CreateObject("Menu"); });
    // A known level is set first, so the comparison after the scene change would reveal any write
    // made on the way out.
    game::Preferences::Instance().SetLevel(2);
    ASSERT_TRUE(w.Load("LevelSelection"));
    w.Frame();
    w.Get<LevelSelection>("LevelSelection")->btn_back();
    EXPECT_TRUE(w.RunUntilScene("MainMenu", 1.0));
    EXPECT_EQ(game::Preferences::Instance().Level(), 2);
}
