#include "game/thieves/game_over_scen_script.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/interaction/play_camera.h"
#include "game/save/preferences.h"
#include "game/thieves/collision_tofall_theif_script.h"

PH_REGISTER_COMPONENT(game::GameOverScenScript);

namespace game {

namespace {
void Pose(eng::GameObject* o, const char* param) {
    if (!o) return;
    if (auto* a = o->GetComponentInChildren<eng::Animator>(true)) a->SetBool(param, true);
}
}  // namespace

void GameOverScenScript::Start() {
    const int level = Preferences::Instance().Level();
    if (level == 5) {
        StartSequence("DelayInGameOverScenFunctionForHorrorLevel",
                      DelayInGameOverScenFunctionForHorrorLevel());
        eng::log::Debug("Level5");
    } else if (level == 2) {
        StartSequence("DelayInGameOverScenFunction", DelayInGameOverScenFunction());
        eng::log::Debug("Level2");
    }
}

eng::Sequence GameOverScenScript::DelayInGameOverScenFunction() {
    Pose(TheifFemale, "Happy");
    co_await eng::Seconds(0.5);
    Pose(TheifMale, "Pointing");
    co_await eng::Seconds(BlastTimer);
    Pose(TheifMale, "Fear");
    if (BlastParticle) BlastParticle->SetActive(true);
    // The player has had its time to run: the camera turns to the frightened thief.
    if (TheifMale) ShowReaction(world(), *TheifMale);
    co_await eng::Seconds(2.0);
    CallFader(CanvasBtn);
}

eng::Sequence GameOverScenScript::DelayInGameOverScenFunctionForHorrorLevel() {
    // This scene starts once the player is far away (the patrols are gone by then): the camera
    // goes to the pair at the painting for the whole of it.
    if (TheifFemale) ShowReaction(world(), *TheifFemale);
    Pose(TheifMale, "Pointing");
    Pose(TheifFemale, "Happy");
    co_await eng::Seconds(BlastTimer);
    Pose(TheifFemale, "Fall");
    Pose(TheifMale, "Fear");
    if (BlastParticle) BlastParticle->SetActive(true);
    co_await eng::Seconds(2.0);
    CallFader(CanvasBtn);
}

}  // namespace game
