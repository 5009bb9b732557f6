#pragma once
// PrankManager: the prank of each level at the action place. ActionPerformBtnFunction (the
// action button's handler) swaps the level's objects, plays the player's action clip (the row's
// PlayerAnmWhenActionPerform: once, the player standing for its length, see player_controller.h)
// and tells the player to run ("Run before you catch by theif" for 4 s). Levels 1 to 10 have a row each; any
// other level does nothing. A second press repeats the row (the run message and the action
// start again).
//
// Designer fields:
//   ObjectsClassScript     per-level records, index Level - 1 (see objects_class.h)
//   Player                 the player character; its PlayerController plays the action
//   InstructionText        kept for the scene; nothing reads it
//   InstructionForRunText  label of the run box (its parent object is the box)
//
// Timed sequences (scaled time): ChangeAnmDElay (2 s, then the run message),
// ChangeAnmDElayWithWaterEffects (level 4: water effect 3 s, then the trap and the run message),
// TExtShowToRunFromActionPlace (the run box for 4 s).
#include <vector>

#include "engine/core/component.h"
#include "game/interaction/objects_class.h"

#include "engine/ui/text.h"

namespace game {

class PrankManager : public eng::Component {
public:
    static constexpr const char* kRunText = "Run before you catch by theif";

    std::vector<ObjectsClass> ObjectsClassScript;
    eng::GameObject* Player = nullptr;
    eng::ui::Text* InstructionText = nullptr;
    eng::ui::Text* InstructionForRunText = nullptr;

    void ActionPerformBtnFunction();

    static void Reflect(eng::TypeBuilder<PrankManager>& t) {
        t.Field("ObjectsClassScript", &PrankManager::ObjectsClassScript)
            .Field("Player", &PrankManager::Player)
            .Field("InstructionText", &PrankManager::InstructionText)
            .Field("InstructionForRunText", &PrankManager::InstructionForRunText)
            .Op("ActionPerformBtnFunction", &PrankManager::ActionPerformBtnFunction);
    }

private:
    // The current level's record, or nullptr when the level has none.
    const ObjectsClass* Entry() const;
    // The player plays the row's action clip (PlayerController::PlayAction).
    void PlayAction();
    void RunMessage();
    void SlotButtonOff();
    eng::Sequence ChangeAnmDElay();
    eng::Sequence ChangeAnmDElayWithWaterEffects();
    eng::Sequence TExtShowToRunFromActionPlace();
};

}  // namespace game
