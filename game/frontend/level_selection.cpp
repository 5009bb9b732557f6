#include "game/frontend/level_selection.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/frontend/scene_fader.h"
#include "game/save/preferences.h"

namespace game {

namespace {

template <int... N>
void RegisterLevelOps(eng::TypeBuilder<LevelSelection>& t, std::integer_sequence<int, N...>) {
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
        .Op("btn_back", &LevelSelection::btn_back);
    RegisterLevelOps(t, std::make_integer_sequence<int, kMaxButtons>{});
}

void LevelSelection::Start() {
    world().SetTimeScale(1.f);
    SetUpLocks();
}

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
        if (n > unlocked) {
            button->SetEnabled(false);
            std::string sprite = lockSprite;
            if (multipleLocks) {
                if (i < multipleLockSprite.size())
                    sprite = multipleLockSprite[i];
                else
                    eng::log::Warn("level selection: no lock picture for level {}; the common one is shown",
                                   n);
            }
            if (auto* image = lock ? lock->GetComponent<eng::ui::Image>() : nullptr) image->sprite = sprite;
        } else {
            button->SetEnabled(true);
            if (lock) lock->SetActive(false);
            if (open) open->SetActive(true);
        }
    }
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
