#include "game/interaction/play_keys.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"

PH_REGISTER_COMPONENT(game::PlayKeys);

namespace game {

namespace {
// Clicks the button on `o` when it is shown and a click could press it: on top where it is drawn
// (a dialog over the HUD, such as the diamonds panel, keeps its buttons from the keys too).
bool Press(eng::World& w, eng::GameObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    auto* b = o->GetComponent<eng::ui::Button>();
    if (!b) return false;
    eng::ui::Rect r;
    if (auto* ui = w.services().Get<eng::ui::UiSystem>(); ui && ui->ScreenRectOf(*o, r) && !ui->CanPress(*b))
        return false;
    return b->Click();
}
bool AnyShown(const std::vector<eng::GameObject*>& objects) {
    return std::any_of(objects.begin(), objects.end(),
                       [](const eng::GameObject* o) { return o && o->activeInHierarchy(); });
}
}  // namespace

void PlayKeys::Update() {
    auto* in = world().services().Get<eng::input::Input>();
    if (!in || !in->Pressed(eng::input::kPause) || AnyShown(waitFor)) return;
    if (Press(world(), resumeButton)) return;
    if (world().time().timeScale > 0.f && !AnyShown(blockedBy)) Press(world(), pauseButton);
}

void PlayKeys::FixedUpdate() {
    auto* in = world().services().Get<eng::input::Input>();
    if (in && in->StepPressed(eng::input::kAction)) Press(world(), actionButton);
}

}  // namespace game
