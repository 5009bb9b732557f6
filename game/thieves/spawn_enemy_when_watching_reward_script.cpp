/*
 * Puts a lost level back into play: SpawnEnemies repositions the returning thieves, ends their
 * chases, then restores the display and the player. ThievesFor picks who returns, ChooseSpawnPoint
 * picks one point for them all, and SpawnPosition adjusts it for each thief that has a
 * TheifController. These three helpers only compute; the scene changes happen in SpawnEnemies.
 */
#include "game/thieves/spawn_enemy_when_watching_reward_script.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "game/level/game_manager.h"
#include "game/save/preferences.h"
#include "game/story/mission_ui.h"
#include "game/thieves/theif_controller.h"

namespace game {

SpawnEnemyWhenWatchingRewardScript* SpawnEnemyWhenWatchingRewardScript::_instance = nullptr;

void SpawnEnemyWhenWatchingRewardScript::Reflect(eng::TypeBuilder<SpawnEnemyWhenWatchingRewardScript>& t) {
    using S = SpawnEnemyWhenWatchingRewardScript;
    t.Field("EnemiesClass", &S::EnemiesClass)
        .Field("Player", &S::Player)
        .Field("Obj1", &S::Obj1)
        .Field("Obj2", &S::Obj2)
        .Field("GameOverScen1", &S::GameOverScen1)
        .Field("GameOverScen2", &S::GameOverScen2)
        .Field("CanvasIns", &S::CanvasIns)
        .Field("MobilecntrolCanvas", &S::MobilecntrolCanvas)
        .Field("TheifObjParent", &S::TheifObjParent)
        .Field("RawImage", &S::RawImage)
        .Field("MissionUI", &S::MissionUI)
        .Field("CutScenInstruction", &S::CutScenInstruction)
        .Op("SpawnEnemies", &S::SpawnEnemies);
}

void SpawnEnemyWhenWatchingRewardScript::Awake() {
    _instance = this;
}

// The comparison keeps a newer instance registered when an older one, whose Awake ran first, is
// destroyed after it.
void SpawnEnemyWhenWatchingRewardScript::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

SpawnEnemyWhenWatchingRewardScript::~SpawnEnemyWhenWatchingRewardScript() {
    if (_instance == this) _instance = nullptr;
}

eng::GameObject* SpawnEnemyWhenWatchingRewardScript::ChooseSpawnPoint(const eng::Vec3& player) const {
    // With one point set, that one is chosen at whatever distance; with neither, the result is
    // null and SpawnPosition starts from the thief's own place.
    if (!Obj1 || !Obj2) return Obj1 ? Obj1 : Obj2;
    const float d1 = eng::Distance(player, Obj1->transform().position());
    const float d2 = eng::Distance(player, Obj2->transform().position());
    return d1 > d2 ? Obj1 : Obj2;
}

eng::Vec3 SpawnEnemyWhenWatchingRewardScript::SpawnPosition(const TheifController* thief,
                                                            const eng::GameObject* spawn,
                                                            const eng::Vec3& player) const {
    eng::Vec3 at =
        spawn ? spawn->transform().position() : (thief ? thief->transform().position() : eng::Vec3(0.f));
    if (!thief) return at;
    // Out of reach: beyond the thief's sight by a margin, so the revived player is not seen and
    // caught again at once. A spawn point closer than that gives way to the thief's own waypoint
    // farthest from the player.
    const float safe = thief->DistanceRestrictionInt + kSafeMargin;
    float best = eng::Distance(at, player);
    // With a sight of 6 m, `safe` is 9 m: a spawn point 7 m away fails, and among waypoints at 5,
    // 8 and 12 m the search moves through 8 to 12.
    if (best >= safe) return at;
    for (const eng::GameObject* wp : thief->Waypoints()) {
        if (!wp) continue;
        const float d = eng::Distance(wp->transform().position(), player);
        if (d > best) {
            best = d;
            at = wp->transform().position();
        }
    }
    // May still be nearer than `safe`: when no waypoint beats the starting place, that place
    // stands.
    return at;
}

std::vector<eng::GameObject*> SpawnEnemyWhenWatchingRewardScript::ThievesFor(int level) const {
    std::vector<eng::GameObject*> out;
    // Two pairs serve the bands 1-5 and above; a scene with a pair per level gives more than two.
    size_t pair = (level >= 1 && level <= 5) ? 0 : 1;
    // Level 3 takes element 0 of two pairs but element 2 of six; level 7 of six gives index 6,
    // past the end, and so no thieves.
    if (EnemiesClass.size() > 2) pair = static_cast<size_t>(level >= 1 ? level - 1 : 0);
    if (pair >= EnemiesClass.size()) return out;
    const Enemies& e = EnemiesClass[pair];
    if (e.Male) out.push_back(e.Male);
    if (level != 1 && e.Female) out.push_back(e.Female);
    return out;
}

void SpawnEnemyWhenWatchingRewardScript::SpawnEnemies() {
    if (GameManager::_instance) GameManager::_instance->CoRutineStopFunction();
    eng::log::Info("Player Revive");
    eng::SetActive(TheifObjParent, true);

    // Without a player, both the spawn choice and the safe distance are measured from the origin.
    const eng::Vec3 playerPos = Player ? Player->transform().position() : eng::Vec3(0.f);
    eng::GameObject* spawn = ChooseSpawnPoint(playerPos);

    const int level = Preferences::Instance().Level();
    eng::log::Info("{}{}", level == 1 ? "Level1" : "Level", level);
    for (eng::GameObject* thief : ThievesFor(level)) {
        auto* c = thief->GetComponent<TheifController>();
        // Must come before GiveUpChase, which picks the next waypoint and checks the way to it
        // from the thief's current position. With neither a spawn point nor a controller the thief
        // stays put, as SpawnPosition would return the origin.
        if (spawn || c) thief->transform().SetPosition(SpawnPosition(c, spawn, playerPos));
        // Back on patrol, not on the chase that caught the player.
        if (c) c->GiveUpChase();
    }

    eng::SetActive((level >= 1 && level <= 5) ? GameOverScen1 : GameOverScen2, false);
    eng::ui::SetGroupAlpha(CanvasIns, 1.f);
    eng::ui::SetGroupAlpha(MobilecntrolCanvas, 1.f);
    eng::SetActive(RawImage, true);
    // TheifController deactivates the player on a catch; the player returns here only after the
    // thieves have been repositioned.
    eng::SetActive(Player, true);
    if (GameManager::_instance) GameManager::_instance->ResumeAfterRevive();
    if (MissionUI) MissionUI->btnOpenBriefing();
    eng::SetActive(CutScenInstruction, false);
}

}  // namespace game

PH_REGISTER_COMPONENT(game::SpawnEnemyWhenWatchingRewardScript);
