/*
 * Fixes the level to play when the scene wakes and sets the scene up for it. The number goes
 * through the preferences and then into curLevel_. Spawn point, level root and the cutscene to
 * skip are looked up by it through Entry, and a nullptr skips that step.
 */
#include "game/level/level_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/save/preferences.h"
#include "game/story/cutscen_for_levels.h"

namespace game {

namespace {
// The entry for level `level` (1-based), or nullptr when the array has none.
eng::GameObject* Entry(const std::vector<eng::GameObject*>& list, int level) {
    // With 3 elements, level 3 gives index 2, while levels 0 and 4 give nullptr.
    if (level < 1 || level > static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(level - 1)];
}
}  // namespace

void LevelManager::Awake() {
    Preferences& prefs = Preferences::Instance();
    // Stored before the level is read back, so a test number past the last level is clamped too.
    if (testLevel) prefs.SetLevel(testLevelNum);
    // A stored level outside the scene's levels (a damaged save) plays the nearest level.
    const int stored = prefs.Level();
    // An empty Levels leaves no range to clamp into.
    if (levelCount() > 0) prefs.ClampLevels(levelCount());
    if (prefs.Level() != stored)
        eng::log::Warn("'{}': stored level {} is not one of the scene's {} levels; playing level {}",
                       gameObject().Path(), stored, levelCount(), prefs.Level());
    curLevel_ = prefs.Level();

    if (Player && respawnPlayer) {
        if (eng::GameObject* spawn = Entry(playerSpawns, curLevel_)) {
            Player->transform().SetPosition(spawn->transform().position());
            Player->transform().SetRotation(spawn->transform().rotation());
        }
    }
    if (eng::GameObject* root = Entry(Levels, curLevel_)) root->SetActive(true);
}

void LevelManager::SkipBtnFunction() {
    eng::GameObject* cutscene = Entry(Cutscens, curLevel_);
    if (!cutscene) return;
    if (auto* c = cutscene->GetComponent<CutscenForLevels>()) c->SkipButtonFunction();
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::LevelManager, "LevelManager");
