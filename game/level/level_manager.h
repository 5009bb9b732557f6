#pragma once
// LevelManager: turns the one level scene into the stored level. Activates that level's root
// object, puts the player on its spawn point, holds the per-level cutscene objects and hint prices,
// and forwards the cutscene's skip button to the current level's cutscene.
//
// Designer fields:
//   Levels         one root object per level (element n - 1 for level n); its length is the
//                  number of levels of the game
//   Player         the player object; may be unset
//   respawnPlayer  default false: when true the player takes the spawn point's position, then its
//                  rotation, when the scene starts
//   playerSpawns   one spawn point per level
//   testLevel      default false: when true the scene plays `testLevelNum` and stores it as Level
//   testLevelNum   default 1
//   Cutscens       one cutscene object (carrying CutscenForLevels) per level
//   hintClass      one Hint per level (the first hint's price)
//
// The set-up runs in Awake, so every other component of the scene that reads Level in its Start
// (the cutscene, the hints) already sees the test level. A stored Level (or LevelUnlock) outside
// 1..number of levels is first clamped into it and saved, so a damaged save plays the nearest
// level. An array shorter than Levels skips what its missing entry would give.
#include <vector>

#include "engine/core/component.h"
#include "game/interaction/hint.h"

namespace game {

class LevelManager : public eng::Component {
public:
    std::vector<eng::GameObject*> Levels;
    eng::GameObject* Player = nullptr;
    bool respawnPlayer = false;
    std::vector<eng::GameObject*> playerSpawns;
    bool testLevel = false;
    int testLevelNum = 1;
    std::vector<eng::GameObject*> Cutscens;
    std::vector<Hint> hintClass;

    // The level this scene plays (1-based), fixed when the scene starts.
    int curLevel() const { return curLevel_; }
    int levelCount() const { return static_cast<int>(Levels.size()); }

    void Awake() override;

    // Skip button: runs the skip of the current level's cutscene.
    void SkipBtnFunction();

    static void Reflect(eng::TypeBuilder<LevelManager>& t) {
        t.Field("Levels", &LevelManager::Levels)
            .Field("Player", &LevelManager::Player)
            .Field("respawnPlayer", &LevelManager::respawnPlayer)
            .Field("playerSpawns", &LevelManager::playerSpawns)
            .Field("testLevel", &LevelManager::testLevel)
            .Field("testLevelNum", &LevelManager::testLevelNum)
            .Field("Cutscens", &LevelManager::Cutscens)
            .Field("hintClass", &LevelManager::hintClass)
            .Op("SkipBtnFunction", &LevelManager::SkipBtnFunction);
    }

private:
    int curLevel_ = 0;
};

}  // namespace game
