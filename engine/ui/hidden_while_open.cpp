/*
 * Decides at Awake and in each LateUpdate whether a listed panel is active or a dialog's dim is
 * up, and writes the outcome to the CanvasGroup that Awake finds or adds. Dialogs are looked for
 * among the UI system's drawn elements.
 */
#include "engine/ui/hidden_while_open.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

PH_REGISTER_COMPONENT_AS(eng::ui::HiddenWhileOpen, "HiddenWhileOpen");

namespace eng::ui {

namespace {
constexpr float kDimAlpha = 0.5f;
}

void HiddenWhileOpen::Awake() {
    group_ = gameObject().GetComponent<CanvasGroup>();
    if (!group_) group_ = &gameObject().AddComponent<CanvasGroup>();
    Apply();
}

void HiddenWhileOpen::LateUpdate() {
    Apply();
}

bool HiddenWhileOpen::DialogOpen() const {
    const auto* ui = world().services().Get<UiSystem>();
    if (!ui) return false;
    const Vec2 screen = ui->screenSize();
    for (const DrawnElement& e : ui->DrawnElements()) {
        if (e.worldSpace || !e.blocksRaycasts) continue;
        const Rect& r = e.screen;
        // An edge may fall short by up to one pixel and still count as covering the screen.
        if (r.min.x > 1.f || r.min.y > 1.f || r.max.x < screen.x - 1.f || r.max.y < screen.y - 1.f) continue;
        const Image* img = e.obj->GetComponent<Image>();
        // The group alpha counts too: 0.8 under a group at 0.5 gives 0.4, too faint for a dim.
        if (!img || !img->enabled() || !img->raycastTarget || img->color.a * e.alpha < kDimAlpha) continue;
        bool mine = false;
        // Otherwise an element inside a dialog would be hidden by its own backdrop.
        for (const GameObject* p = &gameObject(); p && !mine; p = p->parent()) mine = p == e.obj;
        if (!mine) return true;
    }
    return false;
}

void HiddenWhileOpen::Apply() {
    shown_ = std::none_of(panels.begin(), panels.end(),
                          [](const GameObject* p) { return p && p->activeInHierarchy(); }) &&
             !(dialogs && DialogOpen());
    group_->alpha = shown_ ? 1.f : 0.f;
    group_->blocksRaycasts = shown_;
}

}  // namespace eng::ui
