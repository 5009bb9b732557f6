#include "game/interaction/play_keys.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

PH_REGISTER_COMPONENT(game::PlayKeys);

namespace game {

namespace {
// Clicks the button on `o` when it is shown and can be pressed.
bool Press(eng::GameObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    auto* b = o->GetComponent<eng::ui::Button>();
    return b && b->Click();
}
bool AnyShown(const std::vector<eng::GameObject*>& objects) {
    return std::any_of(objects.begin(), objects.end(),
                       [](const eng::GameObject* o) { return o && o->activeInHierarchy(); });
}
}  // namespace

void PlayKeys::Update() {
    auto* in = world().services().Get<eng::input::Input>();
    if (!in || !in->Pressed(eng::input::kPause) || AnyShown(waitFor)) return;
    if (Press(resumeButton)) return;
    if (world().time().timeScale > 0.f && !AnyShown(blockedBy)) Press(pauseButton);
}

void PlayKeys::FixedUpdate() {
    auto* in = world().services().Get<eng::input::Input>();
    if (in && in->StepPressed(eng::input::kAction)) Press(actionButton);
}

}  // namespace game
