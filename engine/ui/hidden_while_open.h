#pragma once
// Hides an element while a panel is open over it: a HUD line the player reads in play (the
// level's tutorial) waits under the briefing, the pause panel and the level's end panels instead
// of showing through their dim beside their boxes, and gives way to a message shown in its place.
// Hidden, the element's subtree is neither drawn nor hit by clicks (a CanvasGroup on the same
// object, added when missing, is set to alpha 0 and no raycasts); what the element's scripts
// write into it goes on, and shows when the last panel closes.
//
// A dialog is recognised by its dim: an image of a screen-space canvas that takes clicks, has an
// alpha of at least 0.5 and covers the whole screen (as the layout check reads a backdrop), not
// the element's own or its parents'. So the dialogs of persistent objects (the rewards' messages)
// hide the element too, with no reference to them.
//
// Designer fields:
//   panels   further objects while any of which is active the element is hidden (messages
//            without a dim shown in the element's place; unset ones ignored)
//   dialogs  also hidden while a dialog's dim is up [true]
#include <vector>

#include "engine/core/component.h"

namespace eng::ui {

class CanvasGroup;

class HiddenWhileOpen : public Component {
public:
    std::vector<GameObject*> panels;
    bool dialogs = true;

    // True while the element shows.
    bool shown() const { return shown_; }

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<HiddenWhileOpen>& t) {
        t.Field("panels", &HiddenWhileOpen::panels).Field("dialogs", &HiddenWhileOpen::dialogs);
    }

private:
    void Apply();
    bool DialogOpen() const;
    CanvasGroup* group_ = nullptr;
    bool shown_ = true;
};

}  // namespace eng::ui
