/*
 * Sends a guide from the player towards the level's goal and repeats the trip on a timer. Start
 * only places the walker; SetTrailFunction begins the first walk and the loop that renews it.
 */
#include "game/thieves/foot_step_ai_script.h"

#include "engine/core/world.h"
#include "game/save/preferences.h"

PH_REGISTER_COMPONENT(game::FootStepAIScript);

namespace game {

void FootStepAIScript::Start() {
    PlaceAtPlayer();
}

void FootStepAIScript::PlaceAtPlayer() {
    if (!PlayerObj) return;
    const eng::Vec3 p = PlayerObj->transform().position();
    if (auto* own = gameObject().GetComponent<eng::NavMeshAgent>(); own && own->isActiveAndEnabled())
        own->Warp(p);
    transform().SetPositionAndRotation(p, PlayerObj->transform().rotation());
}

eng::GameObject* FootStepAIScript::CurrentGoal() const {
    // Returning early on an empty list also means LevelIndex is never given a size of 0.
    if (TargetObjects.empty()) return nullptr;
    return TargetObjects[static_cast<size_t>(
        Preferences::Instance().LevelIndex(static_cast<int>(TargetObjects.size())))];
}

void FootStepAIScript::HeadForGoal() {
    targetObj = CurrentGoal();
    // The goal's position is taken once per walk, so a goal that moves is caught up with at the
    // next restart. Agent is the designer's field, whereas placing and enabling use the
    // NavMeshAgent on this object.
    if (Agent && targetObj) Agent->SetDestination(targetObj->transform().position());
}

void FootStepAIScript::SetTrailFunction() {
    // Enabled before placing, because PlaceAtPlayer skips the warp for a disabled agent.
    if (auto* own = gameObject().GetComponent<eng::NavMeshAgent>()) own->SetEnabled(true);
    // The first walk starts where the player stands now, not where the level began.
    PlaceAtPlayer();
    if (InnerObj) InnerObj->SetActive(true);
    HeadForGoal();
    StartSequence("TimeDelay", TimeDelay());
}

eng::Sequence FootStepAIScript::TimeDelay() {
    for (;;) {
        co_await eng::Seconds(kRestartPeriod);
        PlaceAtPlayer();
        if (InnerObj) InnerObj->SetActive(true);
        if (auto* own = gameObject().GetComponent<eng::NavMeshAgent>()) own->SetEnabled(true);
        HeadForGoal();
    }
}

}  // namespace game
