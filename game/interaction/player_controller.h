#pragma once
// PlayerController: the player's walking and looking, from the input action layer. On the
// player's object, which carries a CharacterController.
//
// Every physics step (FixedUpdate, scaled time: nothing moves at time scale 0), reading the input
// layer's step side once:
//   look   turns the view: the play camera's (`view`, see play_camera.h), else the body's own
//          yaw and the pitch of `viewpoint` (clamped to +-pitchLimit)
//   move   x right / y forward relative to the view's yaw, at `moveSpeed` units/s, `sprintSpeed`
//          while "Sprint" is held, through the CharacterController (which slides, steps and falls).
//          The body turns towards where it walks at `turnSpeed`; in first person (and without a
//          view) it faces the view
//   "Use"  presses the visible on-screen button of `lookAt`: the door button first, else the
//          pick button (what a tap on that button would do)
// With a view, `viewpoint` (the look-at ray's object) is turned every step towards what the
// centre of the view shows (PlayCamera::AimPoint), so the ray goes where the player looks.
// The animator below the player (if any) gets "Walk" while walking and "Run" while sprinting.
//
// Actions: PlayAction(parameter) plays the clip of one Animator parameter once (the level's
// prank, picking something up). The parameter is set, and cleared again when the clip its
// ModelAnimation rule names has played through (`actionSeconds` when the model has no such clip).
// A standing action (the prank) holds the player until then: move input is ignored and the body
// does not walk (the view still turns, "Use" still presses). Any other (the pick-up) ends as soon
// as the player walks. Either way an action's pose is never carried along a walk. A new action
// ends the one playing; disabling the controller (a capture) ends it too.
//
// Designer fields:
//   viewpoint    the look-at object (the eye, a child of the player); may be none
//   lookAt       the RayCastForDors whose buttons "Use" presses; may be none
//   view         the PlayCamera whose view the movement follows; may be none
//   moveSpeed    units/s, default 3
//   sprintSpeed  units/s, default 4.2 (faster than a thief's chase, 1.5)
//   turnSpeed    degrees/s the body turns towards where it walks, default 720
//   pitchLimit   degrees, default 80 (without a view)
//   pickAction   Animator parameter played as an action when the player picks an object up;
//                default "" (none)
//   actionSeconds  seconds an action lasts when the model has no clip for it; default 1
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "game/interaction/play_camera.h"
#include "game/interaction/ray_cast_for_dors.h"

namespace game {

class PlayerController : public eng::Component {
public:
    eng::GameObject* viewpoint = nullptr;
    RayCastForDors* lookAt = nullptr;
    PlayCamera* view = nullptr;
    float moveSpeed = 3.f;
    float sprintSpeed = 4.2f;
    float turnSpeed = 720.f;
    float pitchLimit = 80.f;
    std::string pickAction;
    float actionSeconds = 1.f;

    void Start() override;
    // While enabled it owns the input's movement (the arrows walk instead of moving the UI's
    // selection).
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // Degrees: the view's yaw about world up (0 faces +z) and pitch (positive looks up). The view
    // is the play camera's when there is one, else the body's own.
    float yaw() const;
    float pitch() const;
    void SetYaw(float degrees);
    void SetPitch(float degrees);
    // Degrees of view turn per unit of look input.
    float lookScale() const;
    // Where the body faces, degrees.
    float bodyYaw() const { return bodyYaw_; }
    // Turns the view to look at a world point (and the look-at ray with it).
    void FaceTowards(const eng::Vec3& point);
    // Presses what "Use" presses; returns whether a button was visible.
    bool Use();
    // Whether the last step walked, and sprinted.
    bool walking() const { return walking_; }
    bool sprinting() const { return sprinting_; }

    // Plays `parameter`'s clip once; `stand`: the player stands for it, else walking ends it (see
    // above). An empty name does nothing.
    void PlayAction(std::string_view parameter, bool stand = true);
    // The action playing ("" when none) and its seconds left.
    const std::string& action() const { return action_; }
    bool acting() const { return !action_.empty(); }
    // Whether the action playing holds the player.
    bool standing() const { return acting() && actionStands_; }
    float actionLeft() const { return actionLeft_; }
    // Called when the player picked an object up: plays `pickAction`, ended by walking on.
    void Picked() { PlayAction(pickAction, false); }

    static void Reflect(eng::TypeBuilder<PlayerController>& t) {
        t.Field("viewpoint", &PlayerController::viewpoint)
            .Field("lookAt", &PlayerController::lookAt)
            .Field("view", &PlayerController::view)
            .Field("moveSpeed", &PlayerController::moveSpeed)
            .Field("sprintSpeed", &PlayerController::sprintSpeed)
            .Field("turnSpeed", &PlayerController::turnSpeed)
            .Field("pitchLimit", &PlayerController::pitchLimit)
            .Field("pickAction", &PlayerController::pickAction)
            .Field("actionSeconds", &PlayerController::actionSeconds);
    }

private:
    void ApplyBody();
    // Turns `viewpoint` to where the view looks.
    void AimViewpoint();
    void Animate(bool walking, bool sprinting);
    void EndAction();
    std::string action_;
    float actionLeft_ = 0.f;
    bool actionStands_ = false;
    float yaw_ = 0.f;    // the view's yaw without a PlayCamera
    float pitch_ = 0.f;  // the viewpoint's pitch without a PlayCamera
    float bodyYaw_ = 0.f;
    bool walking_ = false;
    bool sprinting_ = false;
};

}  // namespace game
