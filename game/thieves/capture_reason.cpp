/*
 * Looks up the thief whose caughtPlayer flag is set and builds on that one lookup twice: to word
 * the game-over label and to place the game-over scene where the capture happened.
 */
#include "game/thieves/capture_reason.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/interaction/play_camera.h"
#include "game/thieves/theif_controller.h"

PH_REGISTER_COMPONENT(game::CaptureReason);

namespace game {

TheifController* CatchingThief(eng::GameObject* thieves) {
    if (thieves)
        for (TheifController* t : thieves->GetComponentsInChildren<TheifController>(true))
            if (t->caughtPlayer) return t;
    return nullptr;
}

void StageCapture(eng::GameObject* scene, eng::GameObject* thieves) {
    TheifController* thief = CatchingThief(thieves);
    if (!scene || !thief) return;
    constexpr float kAhead = 2.f;  // metres from the scene's origin to its character
    const eng::Vec3 at = thief->transform().position();
    // Points from the player to the thief; with no player object, the reverse of the thief's
    // facing stands in.
    eng::Vec3 toThief = thief->PlayerTransforms ? at - thief->PlayerTransforms->transform().position()
                                                : -thief->transform().forward();
    toThief.y = 0.f;
    if (glm::length(toThief) < 1e-3f) toThief = -thief->transform().forward();
    toThief.y = 0.f;
    // A vector without horizontal length can't be normalized, so a fixed direction is the last
    // resort.
    if (glm::length(toThief) < 1e-3f) toThief = eng::kForward;
    toThief = glm::normalize(toThief);
    // Backing off by kAhead puts the character on the thief's spot: thief at x = 5 and player at x
    // = 3 give an origin at x = 3 and a yaw of 90 degrees.
    scene->transform().SetPositionAndRotation(
        at - toThief * kAhead, eng::EulerDegrees({0.f, glm::degrees(std::atan2(toThief.x, toThief.z)), 0.f}));
    if (!scene->children().empty() && scene->children().front())
        ShowReaction(scene->world(), *scene->children().front());
}

std::string CaptureReason::Reason() const {
    if (TheifController* t = CatchingThief(thieves)) return "Caught by " + t->nameForPlayer();
    return "Caught!";
}

void CaptureReason::OnEnable() {
    eng::ui::Text* text = label ? label : gameObject().GetComponent<eng::ui::Text>();
    if (text) text->text = Reason();
}

}  // namespace game
