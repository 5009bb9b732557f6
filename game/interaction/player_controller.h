#pragma once
// PlayerController: the player's walking and looking, from the input action layer. On the
// player's object, which carries a CharacterController.
//
// Every frame (Update, scaled time: nothing moves at time scale 0):
//   look   x turns the body about world up (yaw), y tilts `viewpoint` (pitch, clamped to
//          +-pitchLimit degrees), both scaled by lookSensitivity
//   move   x right / y forward relative to the body's yaw, at `moveSpeed` units/s through the
//          CharacterController (which slides, steps and falls)
//   "Use"  presses the visible on-screen button of `lookAt`: the door button first, else the
//          pick button (what a tap on that button would do)
//
// Designer fields:
//   viewpoint        the camera or look-at object to tilt (a child of the player); may be none
//   lookAt           the RayCastForDors whose buttons "Use" presses; may be none
//   moveSpeed        units/s, default 3
//   lookSensitivity  factor of the look input, default 1
//   pitchLimit       degrees, default 80
#include "engine/core/component.h"
#include "game/interaction/ray_cast_for_dors.h"

namespace game {

class PlayerController : public eng::Component {
public:
    eng::GameObject* viewpoint = nullptr;
    RayCastForDors* lookAt = nullptr;
    float moveSpeed = 3.f;
    float lookSensitivity = 1.f;
    float pitchLimit = 80.f;

    void Start() override;
    void Update() override;

    // Degrees: yaw about world up (0 faces +z), pitch of the viewpoint (positive looks up).
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    void SetYaw(float degrees);
    void SetPitch(float degrees);
    // Turns the body (and tilts the viewpoint) to face a world point.
    void FaceTowards(const eng::Vec3& point);
    // Presses what "Use" presses; returns whether a button was visible.
    bool Use();

    static void Reflect(eng::TypeBuilder<PlayerController>& t) {
        t.Field("viewpoint", &PlayerController::viewpoint)
            .Field("lookAt", &PlayerController::lookAt)
            .Field("moveSpeed", &PlayerController::moveSpeed)
            .Field("lookSensitivity", &PlayerController::lookSensitivity)
            .Field("pitchLimit", &PlayerController::pitchLimit);
    }

private:
    void ApplyPose();
    float yaw_ = 0.f;
    float pitch_ = 0.f;
};

}  // namespace game
