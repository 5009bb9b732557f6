/*
 * Plays the opening scene of levels 1 to 10 as a timed sequence that ends in SwitchToPlay, either
 * by running its course or through a skip. Start hides the play canvases and reports the intro as
 * running; the level's sequence then sets texts and actor animations between waits. Both endings
 * start a fade and switch 0.8 s later. The flags skipping_, handingOver_ and played_ see to it
 * that only one of the two endings runs.
 */
#include "game/story/cutscen_for_levels.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "game/level/game_manager.h"
#include "game/save/preferences.h"

namespace game {

namespace {

// Start and the skip both test this first, so the default cases of their switches handle levels 4
// to 10 only.
bool HasCutscene(int level) {
    return level >= 1 && level <= 10;
}

}  // namespace

void CutscenForLevels::ShowPanel(bool shown) {
    if (!CutScnInsText) return;
    eng::SetActive(CutScnInsText->gameObject().parent(), shown);
}

void CutscenForLevels::SetText(const std::string& s) {
    if (!CutScnInsText) return;
    // typeText does not stop earlier typing, so an instruction has to be typed out before the next
    // is set. At 0.2 s a character, the 9 s before level 2's second text cover about 45
    // characters, and the 10 s in levels 3 to 10 about 50.
    if (typer)
        typer->typeText(CutScnInsText, s);
    else
        CutScnInsText->text = s;
}

void CutscenForLevels::SetActorBool(eng::GameObject* actor, const std::string& param) {
    if (!actor) return;
    if (auto* a = actor->GetComponent<eng::Animator>()) a->SetBool(param, true);
}

void CutscenForLevels::Fade() {
    if (GameManager::_instance) GameManager::_instance->FadeAnimator();
}

void CutscenForLevels::ShowPlayView(bool withSecondThief) {
    eng::SetActive(Theif, true);
    if (withSecondThief) eng::SetActive(Theif2, true);
    eng::ui::SetGroupAlpha(CanvasIns, 1.f);
    eng::ui::SetGroupAlpha(MobilecntrolCanvas, 1.f);
    eng::SetActive(InstructionBtn, true);
}

void CutscenForLevels::SwitchToPlay(bool withSecondThief) {
    // From here on SkipButtonFunction returns early, so a late press cannot fade and switch again.
    played_ = true;
    eng::SetActive(skipButton, false);
    eng::SetActive(WholeCutscen, false);
    ShowPanel(false);
    ShowPlayView(withSecondThief);
    // The intro ends and the timer starts only after the staged set is hidden and the play
    // canvases are opaque. This call pairs with the one in Start, and both endings reach it.
    if (GameManager::_instance) GameManager::_instance->SetIntroRunning(false);
    eng::SetActive(Timer, true);
}

void CutscenForLevels::HandOver() {
    // Set before the fade, so a skip pressed in the remaining 0.8 s cannot start a second fade and
    // switch.
    handingOver_ = true;
    Fade();
}

// Start and the skip must use the same name for a level; otherwise StopSequence would miss the
// running cutscene, which would go on to make its own switch.
const char* CutscenForLevels::CutsceneName(int level) {
    switch (level) {
        case 1:
            return "CutscenWithSingleInstruction";
        case 2:
            return "CutscenWithDoubleInstruction";
        case 3:
            return "CutscenWithInstruction";
        default:
            return "CutscenWithInstruction4";
    }
}

void CutscenForLevels::Start() {
    ShowPanel(true);
    eng::ui::SetGroupAlpha(CanvasIns, 0.f);
    eng::ui::SetGroupAlpha(MobilecntrolCanvas, 0.f);
    const int level = Preferences::Instance().Level();
    if (!HasCutscene(level)) return;
    if (GameManager::_instance) GameManager::_instance->SetIntroRunning(true);
    switch (level) {
        case 1:
            StartSequence(CutsceneName(level), CutscenWithSingleInstruction());
            break;
        case 2:
            StartSequence(CutsceneName(level), CutscenWithDoubleInstruction());
            break;
        case 3:
            StartSequence(CutsceneName(level), CutscenWithInstruction());
            break;
        default:
            StartSequence(CutsceneName(level), CutscenWithInstruction4());
            break;
    }
}

eng::Sequence CutscenForLevels::CutscenWithSingleInstruction() {
    SetActorBool(TheifMaleObj, "PhTlk");
    SetText(InstString);
    co_await eng::Seconds(8.0);
    HandOver();
    // Level 1 hides the panel as the fade begins; the other levels leave that to SwitchToPlay.
    ShowPanel(false);
    co_await eng::Seconds(0.8);
    SwitchToPlay(false);
}

eng::Sequence CutscenForLevels::CutscenWithDoubleInstruction() {
    SetText(InstString);
    co_await eng::Seconds(7.0);
    // The panel is away for 2 s between the two instructions, which gives 7 + 2 + 8 + 0.8 = 17.8 s
    // until play.
    ShowPanel(false);
    co_await eng::Seconds(2.0);
    ShowPanel(true);
    SetText("We have to oven this meal first");
    SetActorBool(TheifMaleObj, "Talk");
    co_await eng::Seconds(8.0);
    HandOver();
    co_await eng::Seconds(0.8);
    SwitchToPlay(true);
}

eng::Sequence CutscenForLevels::CutscenWithInstruction() {
    SetText(InstString);
    SetActorBool(TheifFemaleObj, "TlkWithBothHand");
    co_await eng::Seconds(10.0);
    // The panel is normally still open from Start, as nothing in this sequence has hidden it; the
    // time to play is 10 + 8 + 0.8 = 18.8 s.
    ShowPanel(true);
    SetText("Ok! Go and find something");
    SetActorBool(TheifMaleObj, "Talk");
    co_await eng::Seconds(8.0);
    HandOver();
    co_await eng::Seconds(0.8);
    SwitchToPlay(true);
}

eng::Sequence CutscenForLevels::CutscenWithInstruction4() {
    SetText(InstString);
    // Same timing as level 3, but the second text and both animation parameters come from designer
    // fields, so levels 4 to 10 can differ without new code.
    SetActorBool(TheifFemaleObj, String1stAnm);
    co_await eng::Seconds(10.0);
    ShowPanel(true);
    SetText(SecndInstructionLevel4);
    SetActorBool(TheifMaleObj, String2ndAnm);
    co_await eng::Seconds(8.0);
    HandOver();
    co_await eng::Seconds(0.8);
    SwitchToPlay(true);
}

void CutscenForLevels::SkipButtonFunction() {
    const int level = Preferences::Instance().Level();
    if (!HasCutscene(level)) return;
    // One skip: a press while a skip or the cutscene's own hand-over runs, or after play began,
    // changes nothing.
    if (skipping_ || handingOver_ || played_) return;
    skipping_ = true;
    // Nothing of the staged scene returns: its sequence ends here, and the skip hands over to play
    // (timer included) itself.
    StopSequence(CutsceneName(level));
    eng::SetActive(skipButton, false);
    switch (level) {
        case 1:
            StartSequence("SkipBtnDelay", SkipSteps(false));
            break;
        case 2:
            StartSequence("SkipForDoubleInstruction", SkipSteps(true));
            break;
        case 3:
            StartSequence("SimpleSkipBtn", SkipSteps(true));
            break;
        default:
            StartSequence("Skip4thLevel", SkipSteps(true));
            break;
    }
}

eng::Sequence CutscenForLevels::SkipSteps(bool withSecondThief) {
    // Calls Fade rather than HandOver, since skipping_ is already set and turns further presses
    // away.
    Fade();
    co_await eng::Seconds(0.8);
    SwitchToPlay(withSecondThief);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::CutscenForLevels, "CutscenForLevels");
