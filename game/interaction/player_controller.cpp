/*
 * Walks and turns the player once per physics step and plays one-shot animator actions on it.
 * FixedUpdate sets the order: look input, action timer, movement, body rotation, viewpoint aim,
 * walk flags and last the "Use" press, so later stages work from this step's angles. With a view
 * the yaw and pitch come from it, without one from yaw_ and pitch_; in both cases bodyYaw_ is what
 * ApplyBody writes to the transform. A non-empty action_ marks an action as playing and names the
 * animator bool that EndAction has to clear.
 */
#include "game/interaction/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/render/model_animation.h"
#include "engine/ui/button.h"
#include "game/interaction/play_camera.h"
#include "game/interaction/ray_cast_for_dors.h"

namespace game {

namespace {
bool Visible(const eng::GameObject* o) {
    return o && o->activeInHierarchy();
}
// Presses the on-screen button on `o` as a click would (its calls, its click count); false when it
// has none that can be pressed.
bool Click(eng::GameObject* o) {
    auto* b = o ? o->GetComponent<eng::ui::Button>() : nullptr;
    return b && b->Click();
}
// fmod keeps the sign of its input and leaves less than a full turn, so one correction is enough:
// 350 becomes -10, -190 becomes 170, and 540 leaves 180, which stays.
float WrapDegrees(float a) {
    a = std::fmod(a, 360.f);
    if (a > 180.f) a -= 360.f;
    if (a < -180.f) a += 360.f;
    return a;
}
}  // namespace

void PlayerController::OnEnable() {
    if (auto* in = world().services().Get<eng::input::Input>()) in->AcquireMove(this);
}

void PlayerController::OnDisable() {
    if (auto* in = world().services().Get<eng::input::Input>()) in->ReleaseMove(this);
    // FixedUpdate is what counts an action down, so without this its animator bool could stay set
    // once the steps stop.
    EndAction();
}

void PlayerController::PlayAction(std::string_view parameter, bool stand) {
    if (parameter.empty()) return;
    // Must come before action_ is overwritten, or the old parameter's bool would never be cleared.
    EndAction();
    float seconds = 0.f;
    if (auto* anim = gameObject().GetComponentInChildren<eng::ModelAnimation>(true))
        seconds = anim->RuleSeconds(parameter);
    // The negated test also sends a NaN length to the fallback. If actionSeconds is zero or
    // negative too, nothing plays, though the previous action has already ended.
    if (!(seconds > 0.f)) seconds = std::max(actionSeconds, 0.f);
    if (seconds <= 0.f) return;
    action_ = std::string(parameter);
    actionLeft_ = seconds;
    actionStands_ = stand;
    if (auto* a = gameObject().GetComponentInChildren<eng::Animator>(true)) a->SetBool(action_, true);
}

void PlayerController::EndAction() {
    if (action_.empty()) return;
    if (auto* a = gameObject().GetComponentInChildren<eng::Animator>(true)) a->SetBool(action_, false);
    action_.clear();
    actionLeft_ = 0.f;
}

void PlayerController::Start() {
    const eng::Vec3 f = transform().forward();
    // Taking x before z measures the yaw from +z: facing +z gives 0, facing +x gives 90.
    bodyYaw_ = yaw_ = glm::degrees(std::atan2(f.x, f.z));
    // Pitch counts up as positive while a positive x rotation tips down, so a local x of -10 is
    // read as pitch 10; AimViewpoint negates it again.
    if (viewpoint && !view) pitch_ = -viewpoint->transform().localEulerAngles().x;
    // The view starts behind the player, facing where it faces.
    if (view) view->SetView(yaw_, view->pitch());
    ApplyBody();
    AimViewpoint();
}

// While a view is assigned, yaw_ and pitch_ are not updated after Start, so the current angles
// have to be read through these getters.
float PlayerController::yaw() const {
    return view ? view->yaw() : yaw_;
}

float PlayerController::pitch() const {
    return view ? view->pitch() : pitch_;
}

float PlayerController::lookScale() const {
    return view ? view->lookScale() : 1.f;
}

void PlayerController::SetYaw(float degrees) {
    if (!std::isfinite(degrees)) return;
    // Here only the view turns; the body follows in FixedUpdate, at once in first person and
    // otherwise while walking.
    if (view) {
        view->SetView(degrees, view->pitch());
    } else {
        yaw_ = WrapDegrees(degrees);
        bodyYaw_ = yaw_;
        ApplyBody();
    }
    AimViewpoint();
}

void PlayerController::SetPitch(float degrees) {
    if (!std::isfinite(degrees)) return;
    if (view)
        view->SetView(view->yaw(), degrees);
    else
        pitch_ = std::clamp(degrees, -pitchLimit, pitchLimit);
    AimViewpoint();
}

void PlayerController::FaceTowards(const eng::Vec3& point) {
    if (view) {
        view->LookAtPoint(point);
        AimViewpoint();
        return;
    }
    // The viewpoint may sit off the body's axis, so turning moves it: a few passes settle.
    for (int pass = 0; pass < 4; ++pass) {
        const eng::Vec3 eye = viewpoint ? viewpoint->transform().position() : transform().position();
        const eng::Vec3 d = point - eye;
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        // A point straight above or below has no heading, so the yaw is kept. The pitch then comes
        // out near 90 degrees and is cut to pitchLimit.
        if (flat > 1e-5f) bodyYaw_ = yaw_ = glm::degrees(std::atan2(d.x, d.z));
        pitch_ = std::clamp(glm::degrees(std::atan2(d.y, std::max(flat, 1e-5f))), -pitchLimit, pitchLimit);
        ApplyBody();
        AimViewpoint();
    }
}

void PlayerController::ApplyBody() {
    transform().SetRotation(eng::EulerDegrees({0.f, bodyYaw_, 0.f}));
}

void PlayerController::AimViewpoint() {
    if (!viewpoint) return;
    if (!view) {
        // A positive rotation about x tips the forward axis down.
        viewpoint->transform().SetLocalRotation(eng::EulerDegrees({-pitch_, 0.f, 0.f}));
        return;
    }
    const eng::Vec3 fwd = view->forward();
    eng::Vec3 dir = fwd;
    if (!view->inFirstPerson()) {
        // From the eye to what the centre of the view shows (the camera stands behind the eye).
        const eng::Vec3 to = view->AimPoint() - viewpoint->transform().position();
        const float len = glm::length(to);
        // Falls back to the view's forward when the aim point is almost at the eye or more than
        // about 78 degrees off the view (cosine 0.2), as a point beside or behind the eye would
        // be.
        if (len > 1e-3f && glm::dot(to / len, fwd) > 0.2f) dir = to / len;
    }
    viewpoint->transform().SetRotation(eng::LookRotation(dir, eng::kUp));
}

bool PlayerController::Use() {
    if (!lookAt) return false;
    // The key presses the button its badge is on; with no button to press, the handler itself.
    if (Visible(lookAt->DoorBtn)) {
        // Click is false both when the object has no Button and when the button refuses the press;
        // either way the handler runs directly.
        if (!Click(lookAt->DoorBtn)) lookAt->DoorFunctionBtn();
        return true;
    }
    if (Visible(lookAt->PickAbleObjectBtn)) {
        if (!Click(lookAt->PickAbleObjectBtn)) lookAt->ObjectPickupBtn();
        return true;
    }
    return false;
}

void PlayerController::Animate(bool walking, bool sprinting) {
    // Writes to the animator only on a change. Walk and Run are never both set: sprinting sets Run
    // alone.
    if (walking == walking_ && sprinting == sprinting_) return;
    walking_ = walking;
    sprinting_ = sprinting;
    if (auto* a = gameObject().GetComponentInChildren<eng::Animator>(true)) {
        a->SetBool("Walk", walking && !sprinting);
        a->SetBool("Run", walking && sprinting);
    }
}

void PlayerController::FixedUpdate() {
    auto* in = world().services().Get<eng::input::Input>();
    if (!in) return;
    const float dt = world().time().fixedDeltaTime;
    if (view) {
        view->StepView();
    } else {
        const eng::Vec2 look = in->stepLook();
        if (look.x != 0.f || look.y != 0.f) {
            bodyYaw_ = yaw_ = WrapDegrees(yaw_ + look.x);
            pitch_ = std::clamp(pitch_ + look.y, -pitchLimit, pitchLimit);
        }
    }
    // Counted down before the move input is read, so the step in which a standing action runs out
    // can already walk. The small tolerance absorbs rounding from the repeated subtraction.
    if (acting()) {
        actionLeft_ -= dt;
        if (actionLeft_ <= 1e-6f) EndAction();
    }
    // While a standing action plays the player stands, whatever the move input says; any other
    // action ends when the player walks.
    eng::Vec2 m = standing() ? eng::Vec2(0.f) : in->move();
    // Only lengths above 1 are scaled: a diagonal (1, 1) becomes about (0.71, 0.71), while (0.5,
    // 0) keeps its half speed.
    if (glm::length(m) > 1.f) m = glm::normalize(m);
    if (acting() && !actionStands_ && (m.x != 0.f || m.y != 0.f)) EndAction();
    const bool moving = m.x != 0.f || m.y != 0.f;
    const bool sprint = moving && in->Held(eng::input::kSprint);
    const bool firstPerson = !view || view->inFirstPerson();
    if (moving) {
        // Only the yaw is used, so looking up or down does not slow the walk. At yaw 90 forward is
        // +x and right is -z.
        const float r = glm::radians(yaw());
        const eng::Vec3 fwd{std::sin(r), 0.f, std::cos(r)};
        const eng::Vec3 right{std::cos(r), 0.f, -std::sin(r)};
        const eng::Vec3 wish = right * m.x + fwd * m.y;
        // Sprinting is never slower than walking: a sprintSpeed of 2 with a moveSpeed of 3 still
        // gives 3.
        const float speed = sprint ? std::max(sprintSpeed, moveSpeed) : moveSpeed;
        const eng::Vec3 delta = wish * (speed * dt);
        if (auto* cc = gameObject().GetComponent<eng::CharacterController>())
            cc->Move(delta);
        else
            transform().Translate(delta);
        if (!firstPerson) {
            // Turn towards where it walks, no faster than turnSpeed.
            const float want = glm::degrees(std::atan2(wish.x, wish.z));
            // Wrapping the difference picks the shorter way round. From 170 to -170 the raw -340
            // becomes 20; at 720 degrees/s and a 0.02 s step the turn is limited to 14.4, giving
            // 184.4, stored as -175.6.
            const float err = WrapDegrees(want - bodyYaw_);
            const float step = std::max(turnSpeed, 0.f) * dt;
            bodyYaw_ = WrapDegrees(bodyYaw_ + std::clamp(err, -step, step));
        }
    }
    if (firstPerson) bodyYaw_ = yaw();
    ApplyBody();
    // Has to follow ApplyBody: turning the body also turns a viewpoint parented to it, which would
    // spoil an aim set earlier.
    AimViewpoint();
    Animate(moving, sprint);
    if (in->StepPressed(eng::input::kUse)) Use();
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::PlayerController, "PlayerController");
