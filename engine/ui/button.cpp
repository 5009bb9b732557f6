#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

PH_REGISTER_COMPONENT_AS(eng::ui::Button, "Button");

namespace eng::ui {

bool Button::IsInteractable() const {
    return enabled() && !destroyed() && interactable && gameObject().activeInHierarchy() &&
           GroupStateOf(gameObject()).interactable;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    ++clicks_;
    // A handler may destroy this button or load another scene at once (the replay button): the
    // hold keeps every object alive until all handlers have run.
    World::DeferScope hold(world());
    const std::string where = gameObject().Path();
    // Copies: a handler may change the lists.
    const std::vector<UiCall> calls = onClick;
    for (const UiCall& c : calls) ui::Invoke(c, where);
    const auto listeners = listeners_;
    for (const auto& fn : listeners) fn();
    return true;
}

Graphic* Button::targetGraphic() const {
    return gameObject().GetComponent<Graphic>();
}

void Button::Awake() {
    for (size_t i = 0; i < onClick.size(); ++i) {
        std::string err;
        if (!ResolveCall(onClick[i], err))
            log::Error("button '{}': onClick[{}] cannot be made: {}", gameObject().Path(), i, err);
    }
}

}  // namespace eng::ui
