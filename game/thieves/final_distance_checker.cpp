/*
 * Measures the player's distance every frame and, once it is large enough, swaps the level's play
 * objects for its ending in a single pass. Unset objects are skipped, except that without a player
 * nothing is measured.
 */
#include "game/thieves/final_distance_checker.h"

#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "game/level/game_manager.h"

PH_REGISTER_COMPONENT(game::FinalDistanceCheckerToOnLevelCompleteAnimation);

namespace game {

namespace {
void HideCanvas(eng::GameObject* o) {
    if (!o) return;
    // Only the alpha changes; the canvas object stays active, unlike the objects switched off
    // through SetActive.
    if (auto* g = o->GetComponent<eng::ui::CanvasGroup>()) g->alpha = 0.f;
}
}  // namespace

void FinalDistanceCheckerToOnLevelCompleteAnimation::Update() {
    if (!PlayerTransforms) return;
    ChkDistanceForTest = eng::Distance(PlayerTransforms->transform().position(), transform().position());
    // The limit itself counts as far enough: 6.9 returns here, 7.0 goes on.
    if (ChkDistanceForTest < kSwitchDistance) return;
    if (theifParent) theifParent->SetActive(false);
    if (RawImage) RawImage->SetActive(false);
    HideCanvas(CanvasBtn);
    HideCanvas(CanvasPlBTN);
    if (Instruction) Instruction->SetActive(false);
    if (FinalLevelCompleteScen) FinalLevelCompleteScen->SetActive(true);
    // The ending plays from here: the prank is done, as when a thief falls into a trap.
    if (GameManager::_instance) GameManager::_instance->TrapSprung();
    gameObject().SetActive(false);
}

}  // namespace game
