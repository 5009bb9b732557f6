#pragma once
// PlayCamera: the camera of play. On the main camera's object. It orbits the player under the
// look input (mouse, right stick, a touch drag), keeps clear of walls and furniture, frames the
// player in the lower part of the screen looking over the right shoulder, or looks out of the
// player's eyes (first person). Where it looks is where the player's look-at ray goes.
//
// The view (yaw and pitch) belongs to the simulation: PlayerController turns it once per physics
// step through StepView, reading the input layer's step side, and moves the player relative to
// it. Every frame (LateUpdate) the camera then places itself for drawing: it follows the player
// smoothly, adds the look input the next step is going to read (so mouse look shows at once), and
// pulls in where something stands between the player's head and the place it wants.
//
// Settings (a settings panel writes the fields, which apply at once; they are also read from the
// store at Start when the keys below are set there, so stored settings reach every level):
//   lookSensitivity  factor on every look input (mouse, stick, touch drag alike), default 1,
//                    0.1..5; store key "camLookSensitivity" in percent (100 = 1)
//   invertY          default false: the look input's up turns the view down; "camInvertY" 0/1
//   distance         metres from the shoulder to the camera, default 3.2, 1.5..6;
//                    "camDistance" in centimetres
//   firstPerson      default false: look out of the player's eyes; "camFirstPerson" 0/1. The
//                    "View" action toggles it (and stores it)
// Designer fields:
//   target           the player's object (the camera does nothing without it)
//   eye              the player's eye object: first-person camera place; the look-at ray's
//                    object (PlayerController turns it towards what the view looks at)
//   pivotHeight      metres above the target's feet the orbit turns about (the head), default 1.6
//   shoulderOffset   metres to the right of the pivot, default 0.45
//   framingLift      metres the camera sits above the line through the pivot, along its own up,
//                    default 0.6: the player's head shows that far below the screen's centre
//   pitchMin, pitchMax  degrees, default -60 (looking down) and 35 (looking up)
//   startPitch       degrees the view starts with, default -12
//   collisionRadius  metres kept between the camera and what it would pass through, default 0.2
// A camera that would see the player only through a doorway or window (the player has gone
// through it, the wall around it would fill the screen) comes in to the player's side of that
// wall, once the wall is a metre or more behind the head.
//   followSharpness  1/s, how fast the camera catches up with the player, default 18
//   releaseWhileShown  objects (panels) while any of which is shown the cursor is released
// The cursor is captured (Input::SetLookCapture) while the camera is active, the target is
// active, the time scale is above 0, no reaction shot runs and none of releaseWhileShown is shown.
//
// Reaction shots: Focus(subject) turns the camera to a clear view of the subject (a thief that
// walked into the trap), from the side the view already faces when that side is clear, until
// ClearFocus. ShowReaction finds the scene's PlayCamera for trap components.
#include <vector>

#include "engine/core/component.h"

namespace game {

class PlayCamera : public eng::Component {
public:
    static constexpr const char* kSensitivityKey = "camLookSensitivity";
    static constexpr const char* kInvertYKey = "camInvertY";
    static constexpr const char* kDistanceKey = "camDistance";
    static constexpr const char* kFirstPersonKey = "camFirstPerson";
    static constexpr float kMinDistance = 1.5f;
    static constexpr float kMaxDistance = 6.f;

    eng::GameObject* target = nullptr;
    eng::GameObject* eye = nullptr;
    float lookSensitivity = 1.f;
    bool invertY = false;
    float distance = 3.2f;
    bool firstPerson = false;
    float pivotHeight = 1.6f;
    float shoulderOffset = 0.45f;
    float framingLift = 0.6f;
    float pitchMin = -60.f;
    float pitchMax = 35.f;
    float startPitch = -12.f;
    float collisionRadius = 0.2f;
    float followSharpness = 18.f;
    std::vector<eng::GameObject*> releaseWhileShown;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    // ---- the view (degrees; yaw 0 faces +z, positive pitch looks up) ----------------------------
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    void SetView(float yawDegrees, float pitchDegrees);
    // Degrees of view turn per unit of look input: lookSensitivity, clamped to its range.
    float lookScale() const;
    // One physics step of the view: the look input since the previous step and the "View" toggle.
    void StepView();
    // Unit direction of the view.
    eng::Vec3 forward() const;
    // Turns the view so that the camera's centre looks at `point`.
    void LookAtPoint(const eng::Vec3& point);

    // Where the camera stands and looks for the view of now, with the target where it is:
    // pulled in before anything solid. The simulation's pose (no smoothing).
    void ComputePose(eng::Vec3& position, eng::Quat& rotation) const;
    // The first thing the centre of the view meets (the player and triggers aside), or a point
    // far along the view. What the look-at ray is aimed at.
    eng::Vec3 AimPoint() const;
    // Whether the view is first person now.
    bool inFirstPerson() const { return firstPerson && !focus_; }

    // ---- reaction shots -----------------------------------------------------------------------
    void Focus(eng::GameObject* subject);
    void ClearFocus() { focus_ = nullptr; }
    eng::GameObject* focus() const { return focus_; }
    // Whether the cursor is asked to be captured now (see above).
    bool wantsCapture() const;

    static void Reflect(eng::TypeBuilder<PlayCamera>& t) {
        t.Field("target", &PlayCamera::target)
            .Field("eye", &PlayCamera::eye)
            .Field("lookSensitivity", &PlayCamera::lookSensitivity)
            .Field("invertY", &PlayCamera::invertY)
            .Field("distance", &PlayCamera::distance)
            .Field("firstPerson", &PlayCamera::firstPerson)
            .Field("pivotHeight", &PlayCamera::pivotHeight)
            .Field("shoulderOffset", &PlayCamera::shoulderOffset)
            .Field("framingLift", &PlayCamera::framingLift)
            .Field("pitchMin", &PlayCamera::pitchMin)
            .Field("pitchMax", &PlayCamera::pitchMax)
            .Field("startPitch", &PlayCamera::startPitch)
            .Field("collisionRadius", &PlayCamera::collisionRadius)
            .Field("followSharpness", &PlayCamera::followSharpness)
            .Field("releaseWhileShown", &PlayCamera::releaseWhileShown);
    }

private:
    // The orbit's centre for the view: the target's head, or the reaction shot's subject.
    eng::Vec3 Anchor() const;
    // The camera's pose about `anchor` for view angles (yaw, pitch): third person pulled in
    // before solids, or first person at the eye.
    void PoseAbout(const eng::Vec3& anchor, float yawDeg, float pitchDeg, eng::Vec3& position,
                   eng::Quat& rotation, float* clear = nullptr) const;
    // How far (up to `length`) a camera can go from `from` along `dir` before it meets something
    // solid, keeping collisionRadius clear. Characters and triggers are seen through.
    float Clearance(const eng::Vec3& from, const eng::Vec3& dir, float length, const eng::Vec3& side,
                    const eng::Vec3& up) const;
    // Whether a ray from `from` along unit `dir` meets something solid within `length`, seeing
    // through characters and triggers; `distance` (and `point`, `normal`) of the first such hit.
    bool SolidHit(const eng::Vec3& from, const eng::Vec3& dir, float length, float& distance,
                  eng::Vec3* point = nullptr, eng::Vec3* normal = nullptr) const;
    // `room` (metres from `anchor` along unit `dir`) cut to the player's side of a wall that the
    // camera would see the player through a doorway or window of.
    float OpeningLimit(const eng::Vec3& anchor, const eng::Vec3& dir, float room) const;
    float ClampedDistance() const;
    void ReadStoredSettings();

    float yaw_ = 0.f;
    float pitch_ = 0.f;
    eng::GameObject* focus_ = nullptr;
    // Drawing state (LateUpdate).
    bool placed_ = false;
    eng::Vec3 anchorDrawn_{0.f};
    float distanceDrawn_ = 0.f;
    float blend_ = 0.f;  // seconds of blending left after a change of shot
    bool wasFirstPerson_ = false;
    eng::GameObject* wasFocus_ = nullptr;
};

// The reaction to a trap shown by the scene's play camera: Focus(subject) on the active
// PlayCamera of `w`, if there is one.
void ShowReaction(eng::World& w, eng::GameObject& subject);

}  // namespace game
