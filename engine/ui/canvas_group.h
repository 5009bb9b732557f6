#pragma once
// Fades and locks a whole subtree of the UI.
//
// Designer fields:
//   alpha           0..1, default 1; multiplies the alpha of every widget below. A subtree whose
//                   resulting alpha is 0 is neither drawn nor hit by clicks.
//   interactable    default true; false makes every button and slider below non-interactable
//   blocksRaycasts  default true; false lets clicks pass through the widgets below
//   ignoreParentGroups  default false; true starts a fresh group (parents' values not applied)
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Reflect(TypeBuilder<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

// The combined effect of the enabled canvas groups on `obj` and above it.
struct GroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& obj);

// Sets the alpha of the canvas group on `obj`; does nothing when `obj` is null or has none.
inline void SetGroupAlpha(GameObject* obj, float alpha) {
    if (!obj) return;
    if (auto* g = obj->GetComponent<CanvasGroup>()) g->alpha = alpha;
}

}  // namespace eng::ui
