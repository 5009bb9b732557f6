#pragma once
// CaptureReason: says on the game-over panel who caught the player: "Caught by " and the
// thief's name for the player (TheifController::nameForPlayer), or "Caught!" when no thief did
// (a capture made by other means). On a label of the panel; written whenever the label is shown.
//
// Designer fields:
//   thieves  parent of the level's thieves (inactive ones included: a capture stops them all)
//   label    the label written; default the Text on this object
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

class CaptureReason : public eng::Component {
public:
    eng::GameObject* thieves = nullptr;
    eng::ui::Text* label = nullptr;

    void OnEnable() override;
    // The text for the capture now.
    std::string Reason() const;

    static void Reflect(eng::TypeBuilder<CaptureReason>& t) {
        t.Field("thieves", &CaptureReason::thieves).Field("label", &CaptureReason::label);
    }
};

}  // namespace game
