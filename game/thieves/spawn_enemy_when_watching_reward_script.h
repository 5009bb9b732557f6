#pragma once
// SpawnEnemyWhenWatchingRewardScript: the revive. When a revive video has been watched to its end
// the rewards script calls SpawnEnemies, which undoes the game-over display and sends the level's
// thieves back to patrol from the spawn point farther from the player. The player is not moved.
// A spawn point within a thief's sight of the player (plus kSafeMargin) is not used for that
// thief: it returns at its own waypoint farthest from the player instead, and every returning
// thief gives up the chase that caught the player. The GameManager is told play goes on, and the
// briefing opens (play stands still until the player closes it).
//
// Designer fields (one instance per level scene; references may be unset, what they would do is
// then skipped):
//   EnemiesClass        thief pairs: element 0 serves levels 1 to 5, element 1 every other level;
//                       with more than two elements, one pair per level (element Level - 1).
//                       Level 1 brings back only its Male; a level without a pair brings none
//   Player              the player object (activated again by the revive)
//   Obj1, Obj2          the two spawn points; the farther from the player is used, a tie goes to
//                       Obj2 (unless it is within reach, see above)
//   GameOverScen1       game-over scene of levels 1 to 5;  GameOverScen2  of the other levels
//   CanvasIns           instruction canvas (CanvasGroup alpha back to 1)
//   MobilecntrolCanvas  on-screen controls (CanvasGroup alpha back to 1)
//   TheifObjParent      parent of all thieves (activated again)
//   RawImage            raw-image display of the play screen (activated again)
//   MissionUI           the mission briefing, opened after the revive
//   CutScenInstruction  the cutscene instruction display (deactivated)
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class MissionUI;
class TheifController;

struct Enemies {
    eng::GameObject* Male = nullptr;
    eng::GameObject* Female = nullptr;

    static void Reflect(eng::TypeBuilder<Enemies>& t) {
        t.Field("Male", &Enemies::Male).Field("Female", &Enemies::Female);
    }
};

class SpawnEnemyWhenWatchingRewardScript : public eng::Component {
public:
    std::vector<Enemies> EnemiesClass;
    eng::GameObject* Player = nullptr;
    eng::GameObject* Obj1 = nullptr;
    eng::GameObject* Obj2 = nullptr;
    eng::GameObject* GameOverScen1 = nullptr;
    eng::GameObject* GameOverScen2 = nullptr;
    eng::GameObject* CanvasIns = nullptr;
    eng::GameObject* MobilecntrolCanvas = nullptr;
    eng::GameObject* TheifObjParent = nullptr;
    eng::GameObject* RawImage = nullptr;
    game::MissionUI* MissionUI = nullptr;
    eng::GameObject* CutScenInstruction = nullptr;

    // The scene's instance: set at creation, cleared when it goes.
    static SpawnEnemyWhenWatchingRewardScript* _instance;

    // The revive (expects GameManager::GameOver to have run).
    void SpawnEnemies();
    // The spawn point for a player at `player`: Obj1 when strictly farther than Obj2, else Obj2.
    eng::GameObject* ChooseSpawnPoint(const eng::Vec3& player) const;
    // The thieves that return in level `level`, in order.
    std::vector<eng::GameObject*> ThievesFor(int level) const;
    // Where `thief` returns for a player at `player`, given the chosen spawn point.
    eng::Vec3 SpawnPosition(const TheifController* thief, const eng::GameObject* spawn,
                            const eng::Vec3& player) const;
    // Metres beyond a thief's sight range that a returning thief keeps from the player.
    static constexpr float kSafeMargin = 3.f;

    void Awake() override;
    void OnDestroy() override;
    ~SpawnEnemyWhenWatchingRewardScript() override;

    static void Reflect(eng::TypeBuilder<SpawnEnemyWhenWatchingRewardScript>& t);
};

}  // namespace game
