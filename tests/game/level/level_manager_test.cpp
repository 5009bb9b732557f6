// LevelManager on a small scene built in code: the test switch, the spawn pose, the skip.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/memory_store.h"
#include "game/level/level_manager.h"
#include "game/save/preferences.h"

namespace {

// The defaults are the plain case, so a test names only what it changes. testLevelNum counts only
// while testLevel is on.
struct Config {
    bool testLevel = false;
    int testLevelNum = 1;
    bool respawn = true;
    bool player = true;
};

// Three levels, each with a root and a spawn point at x = level.
struct ThreeLevels {
    // Declared before the world and so destroyed after it, because Preferences works on this store
    // while the world lives.
    eng::MemoryStore store;
    eng::World world;
    game::LevelManager* manager = nullptr;
    eng::GameObject* player = nullptr;
    std::vector<eng::GameObject*> roots;

    ThreeLevels(int stored, const Config& s) {
        game::Preferences::SetStore(&store);
        game::Preferences::Instance().SetLevel(stored);
        world.BeginBuild();
        player = &world.CreateObject("Player");
        // Away from the spawns, which lie at z = 0, so a player left alone can be told from a
        // placed one.
        player->transform().SetPosition({0.f, 0.f, -9.f});
        manager = &world.CreateObject("LevelManager").AddComponent<game::LevelManager>();
        for (int i = 1; i <= 3; ++i) {
            auto& root = world.CreateObject("Level" + std::to_string(i));
            // Off at first, so an active root was switched on by the manager.
            root.SetActive(false);
            roots.push_back(&root);
            manager->Levels.push_back(&root);
            auto& spawn = world.CreateObject("Spawn" + std::to_string(i));
            spawn.transform().SetPosition({float(i), 0.f, 0.f});
            // Each spawn has its own turn: level 2 gives x = 2 and 60 degrees.
            spawn.transform().SetEulerAngles({0.f, 30.f * i, 0.f});
            manager->playerSpawns.push_back(&spawn);
        }
        manager->Player = s.player ? player : nullptr;
        manager->respawnPlayer = s.respawn;
        manager->testLevel = s.testLevel;
        manager->testLevelNum = s.testLevelNum;
        // The tests read the manager's result without running a frame, so the stored level and the
        // manager's fields have to be set before this call.
        world.EndBuild();
    }
    // The store dies with this object, so Preferences lets go of it first.
    ~ThreeLevels() { game::Preferences::SetStore(nullptr); }
};

}  // namespace

TEST(LevelManager, PlaysTheStoredOrTheTestLevel) {
    struct Case {
        int stored;
        Config setup;
        int plays;
    };
    for (const Case c :
         {Case{2, {}, 2}, Case{1, {.testLevel = true, .testLevelNum = 3}, 3},
          Case{3, {.testLevel = false, .testLevelNum = 1}, 3}, Case{1, {}, 1}, Case{3, {}, 3}}) {
        ThreeLevels w(c.stored, c.setup);
        EXPECT_EQ(w.manager->curLevel(), c.plays);
        // The level played is written back: stored 1 with test level 3 leaves 3 in the save.
        EXPECT_EQ(game::Preferences::Instance().Level(), c.plays);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w.roots[i]->activeSelf(), i == c.plays - 1) << "root " << i + 1;
        EXPECT_FLOAT_EQ(w.player->transform().position().x, float(c.plays));
        EXPECT_NEAR(w.player->transform().eulerAngles().y, 30.f * c.plays, 1e-3f);
    }
}

TEST(LevelManager, PlayerKeepsItsPoseWithoutRespawn) {
    // Either reason leaves the pose alone, but the level's root must still come on.
    for (const Config s : {Config{.respawn = false}, Config{.player = false}}) {
        ThreeLevels w(2, s);
        EXPECT_EQ(w.player->transform().position(), eng::Vec3(0.f, 0.f, -9.f));
        EXPECT_TRUE(w.roots[1]->activeSelf());
    }
}

// A damaged save (a level beyond the scene's, or below 1) plays the nearest level; a level
// without a cutscene entry has nothing to skip.
TEST(LevelManager, LevelOutsideTheSceneIsClamped) {
    struct Case {
        int stored;
        int plays;
    };
    for (const Case c : {Case{11, 3}, Case{999, 3}, Case{0, 1}}) {
        ThreeLevels w(c.stored, {});
        EXPECT_EQ(w.manager->curLevel(), c.plays);
        EXPECT_TRUE(w.roots[c.plays - 1]->activeSelf());
        w.manager->SkipBtnFunction();  // no Cutscens entries: nothing happens
        w.world.StepFrames(2);
    }
}
