#pragma once
// PlayKeys: the keys of play that press on-screen buttons, through the input action layer, so a
// keyboard or gamepad player never has to reach for the pointer (which is captured in play).
//   "Pause" (Escape, gamepad Start), read every frame (it must work while the game is paused):
//           presses `resumeButton` when it is shown (the pause panel's Resume); otherwise presses
//           `pauseButton` when it is shown and the game runs (time scale above 0, so not under
//           an ad or an open panel that stopped time) and none of `blockedBy` is shown (the level's
//           end panels: a finished level is not paused).
//   "Action" (Space, gamepad X), read once per physics step: presses `actionButton` when it is
//           shown (the prank's action button at the action place).
// A press goes through the button (Button::Click), so it does exactly what a click does and
// nothing when the button is hidden, not interactable or under a dialog (UiSystem::CanPress: the
// diamonds panel over the HUD takes Escape for its Close, and the game does not pause under it).
//
// Designer fields: pauseButton, resumeButton, actionButton (objects with a Button; may be none),
// blockedBy (objects while any of which is shown "Pause" presses nothing; the Resume press aside),
// waitFor (dialogs over the pause panel that take Escape themselves, the settings: while any is
// shown "Pause" presses nothing at all, Resume included).
#include <vector>

#include "engine/core/component.h"

namespace game {

class PlayKeys : public eng::Component {
public:
    eng::GameObject* pauseButton = nullptr;
    eng::GameObject* resumeButton = nullptr;
    eng::GameObject* actionButton = nullptr;
    std::vector<eng::GameObject*> blockedBy;
    std::vector<eng::GameObject*> waitFor;

    void Update() override;
    void FixedUpdate() override;

    static void Reflect(eng::TypeBuilder<PlayKeys>& t) {
        t.Field("pauseButton", &PlayKeys::pauseButton)
            .Field("resumeButton", &PlayKeys::resumeButton)
            .Field("actionButton", &PlayKeys::actionButton)
            .Field("blockedBy", &PlayKeys::blockedBy)
            .Field("waitFor", &PlayKeys::waitFor);
    }
};

}  // namespace game
