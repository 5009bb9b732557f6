#include "game/interaction/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "game/interaction/ray_cast_for_dors.h"

namespace game {

namespace {
bool Visible(const eng::GameObject* o) {
    return o && o->activeInHierarchy();
}
}  // namespace

void PlayerController::Start() {
    const eng::Vec3 f = transform().forward();
    yaw_ = glm::degrees(std::atan2(f.x, f.z));
    if (viewpoint) pitch_ = -viewpoint->transform().localEulerAngles().x;
    ApplyPose();
}

void PlayerController::SetYaw(float degrees) {
    if (!std::isfinite(degrees)) return;
    yaw_ = std::fmod(degrees, 360.f);
    ApplyPose();
}

void PlayerController::SetPitch(float degrees) {
    if (!std::isfinite(degrees)) return;
    pitch_ = std::clamp(degrees, -pitchLimit, pitchLimit);
    ApplyPose();
}

void PlayerController::FaceTowards(const eng::Vec3& point) {
    // The viewpoint may sit off the body's axis, so turning moves it: a few passes settle.
    for (int pass = 0; pass < 4; ++pass) {
        const eng::Vec3 eye = viewpoint ? viewpoint->transform().position() : transform().position();
        const eng::Vec3 d = point - eye;
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        if (flat > 1e-5f) yaw_ = glm::degrees(std::atan2(d.x, d.z));
        pitch_ = std::clamp(glm::degrees(std::atan2(d.y, std::max(flat, 1e-5f))), -pitchLimit, pitchLimit);
        ApplyPose();
    }
}

void PlayerController::ApplyPose() {
    transform().SetRotation(eng::EulerDegrees({0.f, yaw_, 0.f}));
    // A positive rotation about x tips the forward axis down.
    if (viewpoint) viewpoint->transform().SetLocalRotation(eng::EulerDegrees({-pitch_, 0.f, 0.f}));
}

bool PlayerController::Use() {
    if (!lookAt) return false;
    if (Visible(lookAt->DoorBtn)) {
        lookAt->DoorFunctionBtn();
        return true;
    }
    if (Visible(lookAt->PickAbleObjectBtn)) {
        lookAt->ObjectPickupBtn();
        return true;
    }
    return false;
}

void PlayerController::Update() {
    auto* in = world().services().Get<eng::input::Input>();
    if (!in) return;
    const float dt = world().time().deltaTime;
    if (dt <= 0.f) return;
    const eng::Vec2 look = in->look() * lookSensitivity;
    if (look.x != 0.f || look.y != 0.f) {
        yaw_ = std::fmod(yaw_ + look.x, 360.f);
        pitch_ = std::clamp(pitch_ + look.y, -pitchLimit, pitchLimit);
        ApplyPose();
    }
    const eng::Vec2 mv = in->move();
    if (mv.x != 0.f || mv.y != 0.f) {
        const float r = glm::radians(yaw_);
        const eng::Vec3 fwd{std::sin(r), 0.f, std::cos(r)};
        const eng::Vec3 right{std::cos(r), 0.f, -std::sin(r)};
        eng::Vec2 m = mv;
        if (glm::length(m) > 1.f) m = glm::normalize(m);
        const eng::Vec3 delta = (right * m.x + fwd * m.y) * (moveSpeed * dt);
        if (auto* cc = gameObject().GetComponent<eng::CharacterController>())
            cc->Move(delta);
        else
            transform().Translate(delta);
    }
    if (in->Pressed(eng::input::kUse)) Use();
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::PlayerController, "PlayerController");
