#include "game/thieves/capture_reason.h"

#include "engine/core/object.h"
#include "game/thieves/theif_controller.h"

PH_REGISTER_COMPONENT(game::CaptureReason);

namespace game {

std::string CaptureReason::Reason() const {
    if (thieves)
        for (TheifController* t : thieves->GetComponentsInChildren<TheifController>(true))
            if (t->caughtPlayer) return "Caught by " + t->nameForPlayer();
    return "Caught!";
}

void CaptureReason::OnEnable() {
    eng::ui::Text* text = label ? label : gameObject().GetComponent<eng::ui::Text>();
    if (text) text->text = Reason();
}

}  // namespace game
