/*
 * Walks from an object up through its parents and folds the enabled canvas groups into one state.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/object.h"

PH_REGISTER_COMPONENT_AS(eng::ui::CanvasGroup, "CanvasGroup");

namespace eng::ui {

GroupState GroupStateOf(const GameObject& obj) {
    GroupState s;
    for (const GameObject* o = &obj; o; o = o->parent()) {
        bool stop = false;
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            s.alpha *= glm::clamp(g->alpha, 0.f, 1.f);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // Only noted here, so the object's remaining groups still count before the walk ends;
            // a disabled group cannot stop it.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

}  // namespace eng::ui
