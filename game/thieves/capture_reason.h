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

class TheifController;

// The thief under `thieves` (inactive ones included) that caught the player, or nullptr.
TheifController* CatchingThief(eng::GameObject* thieves);

// Stands a game-over scene (its first child a character 2 m ahead of the scene's origin, facing
// back to it) where the capture happened: that character where the catching thief stood, facing
// the player's last place. The play camera then shows it (ShowReaction), rather than the empty
// room the player and the thieves vanished from. Nothing moves when no thief under `thieves`
// caught the player.
void StageCapture(eng::GameObject* scene, eng::GameObject* thieves);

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
