/*
 * Sets up the level buttons once at start and turns presses on them into scene changes. Start
 * compares each button's level with the saved unlock level and either opens the button or covers
 * it with a child that answers in its place. An open button saves its level and fades to the
 * loading scene; a locked one only shows a notice, which a named timed sequence hides again.
 * Levels count from 1 and the lists from 0.
 */
#include "game/frontend/level_selection.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/input_hint.h"
#include "engine/ui/rect_transform.h"
#include "game/frontend/scene_fader.h"
#include "game/save/best_times.h"
#include "game/save/preferences.h"

namespace game {

namespace {

template <int... N>
void RegisterLevelOps(eng::TypeBuilder<LevelSelection>& t, std::integer_sequence<int, N...>) {
    // The sequence counts from 0 and levels from 1: N = 0 registers "btnSelectLevel(1)" for
    // btnSelectLevelN<1>. The names are static, so the pointers given to Op stay valid after this
    // returns.
    static const std::string names[] = {("btnSelectLevel(" + std::to_string(N + 1) + ")")...};
    (t.Op(names[N].c_str(), &LevelSelection::btnSelectLevelN<N + 1>), ...);
}

// The most level buttons a scene can bind.
constexpr int kMaxButtons = 30;

}  // namespace

void LevelSelection::Reflect(eng::TypeBuilder<LevelSelection>& t) {
    t.Field("levels", &LevelSelection::levels)
        .Field("lockSprite", &LevelSelection::lockSprite)
        .Field("multipleLocks", &LevelSelection::multipleLocks)
        .Field("multipleLockSprite", &LevelSelection::multipleLockSprite)
        .Field("lockedNotice", &LevelSelection::lockedNotice)
        .Op("btn_back", &LevelSelection::btn_back);
    RegisterLevelOps(t, std::make_integer_sequence<int, kMaxButtons>{});
}

void LevelSelection::Start() {
    world().SetTimeScale(1.f);
    SetUpLocks();
}

// Runs once per scene, from Start: a further run would put a second LockedTap on every locked
// button. An empty slot in levels is logged and skipped, and the buttons after it keep their
// numbers.
void LevelSelection::SetUpLocks() {
    const int unlocked = Preferences::Instance().LevelUnlock();
    for (size_t i = 0; i < levels.size(); ++i) {
        eng::ui::Button* button = levels[i];
        const int n = static_cast<int>(i) + 1;
        if (!button) {
            eng::log::Warn("level selection: no button for level {}", n);
            continue;
        }
        eng::GameObject* lock = button->gameObject().FindChild("lock");
        eng::GameObject* open = button->gameObject().FindChild("Image");
        // With unlocked = 3, element 2 (level 3) is open and element 3 (level 4) is locked.
        if (n > unlocked) {
            button->SetEnabled(false);
            std::string sprite = lockSprite;
            if (multipleLocks) {
                // sprite already holds lockSprite, so a list that is too short falls back to it:
                // with two pictures, element 2 gets the common one.
                if (i < multipleLockSprite.size())
                    sprite = multipleLockSprite[i];
                else
                    eng::log::Warn("level selection: no lock picture for level {}; the common one is shown",
                                   n);
            }
            if (auto* image = lock ? lock->GetComponent<eng::ui::Image>() : nullptr) image->sprite = sprite;
            // The disabled button ignores presses; a transparent child over it answers them, and
            // its key (the level's number) with them: the badge moves onto it.
            eng::GameObject& tap = world().CreateObject("LockedTap", &button->gameObject());
            tap.SetActive(false);
            auto& rt = tap.AddComponent<eng::ui::RectTransform>();
            rt.anchorMin = {0.f, 0.f};
            rt.anchorMax = {1.f, 1.f};
            rt.sizeDelta = {0.f, 0.f};
            tap.AddComponent<eng::ui::Image>().color = {0.f, 0.f, 0.f, 0.f};
            auto& tapButton = tap.AddComponent<eng::ui::Button>();
            tapButton.normalColor = tapButton.pressedColor = tapButton.selectedColor = {0.f, 0.f, 0.f, 0.f};
            // n is copied into the listener, so each tap keeps its own level after the loop moves
            // on.
            tapButton.AddListener([this, n] { AnswerLocked(n); });
            if (auto* hint = button->gameObject().GetComponent<eng::ui::InputHint>()) {
                auto& tapHint = tap.AddComponent<eng::ui::InputHint>();
                tapHint.action = hint->action;
                tapHint.label = hint->label;
                hint->SetEnabled(false);
            }
            tap.SetActive(true);
        } else {
            button->SetEnabled(true);
            if (lock) lock->SetActive(false);
            if (open) open->SetActive(true);
        }
        ShowStars(*button, n);
    }
}

void LevelSelection::ShowStars(eng::ui::Button& button, int level) {
    eng::GameObject* stars = button.gameObject().FindChild("Stars");
    if (!stars) return;
    const int best = BestTimes::Get(level);
    const int n = BestTimes::Stars(best);
    // A level above the unlock limit shows no stars even when a best time is stored for it.
    stars->SetActive(n > 0 && level <= Preferences::Instance().LevelUnlock());
    // With n = 2, Star1 and Star2 turn gold and Star3 gets the dim colour; a missing star or image
    // is passed over.
    for (int k = 1; k <= 3; ++k)
        if (eng::GameObject* star = stars->FindChild("Star" + std::to_string(k)))
            if (auto* image = star->GetComponent<eng::ui::Image>())
                image->color =
                    k <= n ? eng::Vec4(1.f, 0.84f, 0.18f, 1.f) : eng::Vec4(0.35f, 0.2f, 0.05f, 0.45f);
}

std::string LevelSelection::LockedText(int level) {
    return "Level " + std::to_string(level) + " opens when you finish level " + std::to_string(level - 1);
}

void LevelSelection::AnswerLocked(int level) {
    if (!lockedNotice) return;
    lockedNotice->text = LockedText(level);
    lockedNotice->gameObject().SetActive(true);
    // The old countdown is stopped first, or it would hide the new answer early: with presses at 0
    // s and 2 s the notice would go at 3 s instead of 5 s.
    StopSequence("HideNotice");
    StartSequence("HideNotice", HideNotice());
}

eng::Sequence LevelSelection::HideNotice() {
    co_await eng::RealSeconds(kNoticeSeconds);
    if (lockedNotice) lockedNotice->gameObject().SetActive(false);
}

void LevelSelection::btnSelectLevel(int levelNum) {
    Preferences::Instance().SetLevel(levelNum);
    FaderScenFunction(kLoadScene);
}

void LevelSelection::btn_back() {
    FaderScenFunction(kMenuScene);
}

void LevelSelection::FaderScenFunction(const std::string& NextSceneName) {
    FadeToScene(world(), NextSceneName);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::LevelSelection, "LevelSelection");
