#include "game/interaction/play_camera.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "game/save/preferences.h"

PH_REGISTER_COMPONENT(game::PlayCamera);

namespace game {

namespace {

constexpr float kFocusHeight = 0.8f;  // metres above a reaction shot's subject
constexpr float kFocusPitch = -18.f;
constexpr float kFocusHighPitch = -35.f;  // looking down over furniture in the way
// Heights above a reaction shot's subject's feet that the shot tries to see.
constexpr float kFocusBody[] = {0.1f, 0.9f, 1.7f};
constexpr float kFocusLift = 0.25f;
constexpr float kFarAim = 12.f;        // metres past the anchor an empty view aims at
constexpr float kRegainSpeed = 4.f;    // m/s the drawn camera moves back out once clear
constexpr float kBlendSeconds = 0.6f;  // a change of shot eases in over this long
constexpr float kBlendSharpness = 9.f;
// A wall across the view behind the player, with the camera seeing the player through a hole in it
// (OpeningLimit): looked for this many degrees to either side of the line from the head to the
// camera, at least this far behind the head, facing the view at least this squarely.
constexpr float kOpeningAngle = 45.f;
constexpr float kOpeningMinDepth = 1.f;
constexpr float kAcrossView = 0.7f;

eng::Quat ViewRotation(float yawDeg, float pitchDeg) {
    return eng::EulerDegrees({-pitchDeg, yawDeg, 0.f});
}

float WrapDegrees(float a) {
    a = std::fmod(a, 360.f);
    if (a > 180.f) a -= 360.f;
    if (a < -180.f) a += 360.f;
    return a;
}

bool IsUnder(const eng::GameObject* o, const eng::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// A character's collider, or one of its parts (a thief's hand tagged "Anm").
bool IsCharacter(const eng::GameObject* o) {
    for (; o; o = o->parent())
        if (o->CompareTag("Theif") || o->CompareTag("Player")) return true;
    return false;
}

}  // namespace

void PlayCamera::Start() {
    ReadStoredSettings();
    if (target) {
        const eng::Vec3 f = target->transform().forward();
        yaw_ = glm::degrees(std::atan2(f.x, f.z));
    }
    pitch_ = std::clamp(startPitch, pitchMin, pitchMax);
}

void PlayCamera::ReadStoredSettings() {
    eng::KeyValueStore* store = Preferences::Store();
    if (!store) return;
    if (store->HasKey(kSensitivityKey)) lookSensitivity = float(store->GetInt(kSensitivityKey, 100)) / 100.f;
    if (store->HasKey(kInvertYKey)) invertY = store->GetInt(kInvertYKey, 0) != 0;
    if (store->HasKey(kDistanceKey)) distance = float(store->GetInt(kDistanceKey, 320)) / 100.f;
    if (store->HasKey(kFirstPersonKey)) firstPerson = store->GetInt(kFirstPersonKey, 0) != 0;
}

void PlayCamera::SetView(float yawDegrees, float pitchDegrees) {
    if (std::isfinite(yawDegrees)) yaw_ = WrapDegrees(yawDegrees);
    if (std::isfinite(pitchDegrees)) pitch_ = std::clamp(pitchDegrees, pitchMin, pitchMax);
}

float PlayCamera::lookScale() const {
    return std::isfinite(lookSensitivity) ? std::clamp(lookSensitivity, 0.1f, 5.f) : 1.f;
}

float PlayCamera::ClampedDistance() const {
    return std::isfinite(distance) ? std::clamp(distance, kMinDistance, kMaxDistance) : 3.2f;
}

void PlayCamera::StepView() {
    auto* in = world().services().Get<eng::input::Input>();
    if (!in) return;
    if (in->StepPressed(eng::input::kView)) {
        firstPerson = !firstPerson;
        if (eng::KeyValueStore* store = Preferences::Store()) {
            store->SetInt(kFirstPersonKey, firstPerson ? 1 : 0);
            store->Flush();
        }
    }
    const eng::Vec2 look = in->stepLook() * lookScale();
    if (look.x != 0.f || look.y != 0.f) SetView(yaw_ + look.x, pitch_ + (invertY ? -look.y : look.y));
}

eng::Vec3 PlayCamera::forward() const {
    return ViewRotation(yaw_, pitch_) * eng::kForward;
}

eng::Vec3 PlayCamera::Anchor() const {
    if (focus_) return focus_->transform().position() + eng::kUp * kFocusHeight;
    if (!target) return transform().position();
    return target->transform().position() + eng::kUp * pivotHeight;
}

bool PlayCamera::SolidHit(const eng::Vec3& from, const eng::Vec3& dir, float length, float& distance,
                          eng::Vec3* point, eng::Vec3* normal) const {
    auto* physics = world().services().Get<eng::PhysicsWorld>();
    if (!physics || !(length > 0.f)) return false;
    // Characters (the player, thieves) are seen through: go on past them.
    eng::Vec3 origin = from;
    float travelled = 0.f;
    for (int hop = 0; hop < 4 && travelled < length; ++hop) {
        eng::RaycastHit hit;
        if (!physics->Raycast(origin, dir, length - travelled, hit, eng::kAllLayers,
                              eng::QueryTriggers::Ignore))
            return false;
        const eng::GameObject* g = hit.gameObject;
        if (g && (IsUnder(g, target) || IsCharacter(g))) {
            travelled += hit.distance + 0.02f;
            origin = from + dir * travelled;
            continue;
        }
        distance = travelled + hit.distance;
        if (point) *point = hit.point;
        if (normal) *normal = hit.normal;
        return true;
    }
    return false;
}

float PlayCamera::Clearance(const eng::Vec3& from, const eng::Vec3& dir, float length, const eng::Vec3& side,
                            const eng::Vec3& up) const {
    if (!(length > 0.f)) return 0.f;
    const float r = std::max(collisionRadius, 0.f);
    // A fan of rays from the anchor: to the camera's place and to points collisionRadius around
    // it, so the near plane's corners stay clear too. Each ray starts at the anchor (inside the
    // player, which rays from inside do not hit), never inside a wall the player leans on.
    const eng::Vec3 end = from + dir * length;
    float t = 1.f;
    const eng::Vec3 offsets[] = {eng::Vec3(0.f), side * r, -side * r, up * r, -up * r};
    for (const eng::Vec3& o : offsets) {
        eng::Vec3 d = end + o - from;
        const float len = glm::length(d);
        if (len < 1e-4f) continue;
        d /= len;
        float hit = 0.f;
        if (SolidHit(from, d, len, hit)) t = std::min(t, hit / len);
    }
    const float room = t * length - (t < 1.f ? r : 0.f);
    return std::clamp(room, 0.f, length);
}

float PlayCamera::OpeningLimit(const eng::Vec3& anchor, const eng::Vec3& dir, float room) const {
    // The rays above only ask for a clear line to the head, which a doorway or a window gives:
    // once the player has gone through one, the camera would stand in the room behind, the
    // player's room seen through the hole and the wall around it filling the screen. Looked at
    // from the head, that wall stands across the view on both sides of the line, between the
    // player and the camera: the camera then comes in to the player's side of it. Not while the
    // wall is close behind the head (the player in the opening): the view through it from behind
    // is the better one there. Side walls (a corridor's) run along the view and are left alone.
    if (room < kOpeningMinDepth) return room;
    const eng::Vec3 flatDir = glm::normalize(eng::Vec3(dir.x, 0.f, dir.z) + eng::Vec3(0.f, 0.f, 1e-6f));
    const float reach = room / std::cos(glm::radians(kOpeningAngle)) + 0.5f;
    float wall = room;
    for (float s : {1.f, -1.f}) {
        const eng::Vec3 d = glm::angleAxis(glm::radians(s * kOpeningAngle), eng::kUp) * dir;
        float dist = 0.f;
        eng::Vec3 point{0.f}, normal{0.f};
        if (!SolidHit(anchor, d, reach, dist, &point, &normal)) return room;  // open on that side
        const eng::Vec3 flatNormal(normal.x, 0.f, normal.z);
        if (std::fabs(glm::dot(flatNormal, flatDir)) < kAcrossView) return room;  // along the view
        const float depth = glm::dot(point - anchor, dir);
        if (depth < kOpeningMinDepth || depth >= room) return room;
        wall = std::min(wall, depth);
    }
    return std::clamp(wall - std::max(collisionRadius, 0.f), 0.f, room);
}

void PlayCamera::PoseAbout(const eng::Vec3& anchor, float yawDeg, float pitchDeg, eng::Vec3& position,
                           eng::Quat& rotation, float* clear) const {
    rotation = ViewRotation(yawDeg, pitchDeg);
    const eng::Vec3 fwd = rotation * eng::kForward;
    const eng::Vec3 right = rotation * eng::kRight;
    const eng::Vec3 up = rotation * eng::kUp;
    if (inFirstPerson()) {
        position = eye ? eye->transform().position() : anchor;
        if (clear) *clear = 0.f;
        return;
    }
    const eng::Vec3 offset = focus_ ? up * kFocusLift - fwd * ClampedDistance()
                                    : right * shoulderOffset + up * framingLift - fwd * ClampedDistance();
    const float len = glm::length(offset);
    const eng::Vec3 dir = offset / std::max(len, 1e-4f);
    const float room = OpeningLimit(anchor, dir, Clearance(anchor, dir, len, right, up));
    if (clear) *clear = room;
    position = anchor + dir * room;
}

void PlayCamera::ComputePose(eng::Vec3& position, eng::Quat& rotation) const {
    PoseAbout(Anchor(), yaw_, pitch_, position, rotation);
}

eng::Vec3 PlayCamera::AimPoint() const {
    eng::Vec3 pos;
    eng::Quat rot;
    ComputePose(pos, rot);
    const eng::Vec3 fwd = rot * eng::kForward;
    const float reach = glm::length(Anchor() - pos) + kFarAim;
    auto* physics = world().services().Get<eng::PhysicsWorld>();
    if (!physics) return pos + fwd * reach;
    eng::Vec3 origin = pos;
    float travelled = 0.f;
    for (int hop = 0; hop < 4; ++hop) {
        eng::RaycastHit hit;
        if (!physics->Raycast(origin, fwd, reach - travelled, hit, eng::kAllLayers,
                              eng::QueryTriggers::Ignore))
            break;
        if (IsUnder(hit.gameObject, target)) {
            travelled += hit.distance + 0.02f;
            origin = pos + fwd * travelled;
            continue;
        }
        return hit.point;
    }
    return pos + fwd * reach;
}

void PlayCamera::LookAtPoint(const eng::Vec3& point) {
    // The camera's place depends on the view, so a few passes settle it.
    for (int pass = 0; pass < 6; ++pass) {
        eng::Vec3 pos;
        eng::Quat rot;
        ComputePose(pos, rot);
        const eng::Vec3 d = point - pos;
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        if (flat < 1e-4f && std::fabs(d.y) < 1e-4f) return;
        SetView(flat > 1e-4f ? glm::degrees(std::atan2(d.x, d.z)) : yaw_,
                glm::degrees(std::atan2(d.y, std::max(flat, 1e-4f))));
    }
}

void PlayCamera::Focus(eng::GameObject* subject) {
    if (!subject || subject == focus_) return;
    focus_ = subject;
    // The shot that sees most of the body (its feet, middle and head: a thief lying behind a table
    // or a stair rail would show only its head), then one with the camera at its full distance;
    // of equals, the first of: the side the view faces now, the nearest turns, a higher shot.
    const eng::Vec3 anchor = Anchor();
    const eng::Vec3 feet = subject->transform().position();
    const float want = 0.9f * ClampedDistance();
    auto seen = [&](const eng::Vec3& from) {
        int n = 0;
        for (float h : kFocusBody) {
            const eng::Vec3 d = feet + eng::kUp * h - from;
            const float len = glm::length(d);
            float hit = 0.f;
            if (len < 1e-3f || !SolidHit(from, d / len, len, hit)) ++n;
        }
        return n;
    };
    float bestYaw = yaw_, bestPitch = kFocusPitch, bestRoom = -1.f;
    int bestSeen = -1;
    bool bestFull = false;
    for (float pitch : {kFocusPitch, kFocusHighPitch}) {
        for (float turn : {0.f, 45.f, -45.f, 90.f, -90.f, 135.f, -135.f, 180.f}) {
            eng::Vec3 pos;
            eng::Quat rot;
            float room = 0.f;
            PoseAbout(anchor, yaw_ + turn, pitch, pos, rot, &room);
            const int n = seen(pos);
            const bool full = room >= want;
            const bool better = n != bestSeen      ? n > bestSeen
                                : full != bestFull ? full
                                                   : !full && room > bestRoom + 0.05f;
            if (better) {
                bestSeen = n;
                bestFull = full;
                bestRoom = room;
                bestYaw = yaw_ + turn;
                bestPitch = pitch;
            }
            if (bestSeen == int(std::size(kFocusBody)) && bestFull) break;
        }
        if (bestSeen == int(std::size(kFocusBody)) && bestFull) break;
    }
    SetView(bestYaw, bestPitch);
}

bool PlayCamera::wantsCapture() const {
    if (!isActiveAndEnabled() || !target || !target->activeInHierarchy() || focus_) return false;
    if (world().time().timeScale <= 0.f) return false;
    return std::none_of(releaseWhileShown.begin(), releaseWhileShown.end(),
                        [](const eng::GameObject* o) { return o && o->activeInHierarchy(); });
}

void PlayCamera::LateUpdate() {
    auto* in = world().services().Get<eng::input::Input>();
    if (in) in->SetLookCapture(wantsCapture());
    if (!target) return;
    if (focus_ && !focus_->activeInHierarchy()) focus_ = nullptr;
    const float dt = world().time().deltaTime;
    const eng::Vec3 anchor = Anchor();
    const bool changed = placed_ && (inFirstPerson() != wasFirstPerson_ || focus_ != wasFocus_);
    wasFirstPerson_ = inFirstPerson();
    wasFocus_ = focus_;
    if (changed) blend_ = kBlendSeconds;
    if (!placed_ || glm::length(anchor - anchorDrawn_) > 4.f || changed)
        anchorDrawn_ = anchor;
    else
        anchorDrawn_ += (anchor - anchorDrawn_) * (1.f - std::exp(-std::max(followSharpness, 0.f) * dt));

    // The look input the next physics step is going to read shows now.
    float yawDrawn = yaw_, pitchDrawn = pitch_;
    if (in && dt > 0.f) {
        const eng::Vec2 pending = in->stepLook() * lookScale();
        yawDrawn += pending.x;
        pitchDrawn = std::clamp(pitch_ + (invertY ? -pending.y : pending.y), pitchMin, pitchMax);
    }
    eng::Vec3 pos;
    eng::Quat rot;
    float room = 0.f;
    PoseAbout(anchorDrawn_, yawDrawn, pitchDrawn, pos, rot, &room);
    if (inFirstPerson()) {
        // The eye moves with the physics steps; follow it as smoothly as the orbit's centre.
        pos += anchorDrawn_ - anchor;
        distanceDrawn_ = 0.f;
    } else {
        // In at once (never through a wall), back out gently.
        if (!placed_ || room < distanceDrawn_ || changed)
            distanceDrawn_ = room;
        else
            distanceDrawn_ = std::min(room, distanceDrawn_ + kRegainSpeed * dt);
        if (room > 1e-4f) pos = anchorDrawn_ + (pos - anchorDrawn_) * (distanceDrawn_ / room);
    }
    if (blend_ > 0.f && placed_) {
        const float k = 1.f - std::exp(-kBlendSharpness * dt);
        pos = transform().position() + (pos - transform().position()) * k;
        rot = glm::slerp(transform().rotation(), rot, k);
        blend_ -= dt;
    }
    transform().SetPositionAndRotation(pos, rot);
    placed_ = true;
}

void PlayCamera::OnDisable() {
    if (auto* in = world().services().Get<eng::input::Input>()) in->SetLookCapture(false);
}

void ShowReaction(eng::World& w, eng::GameObject& subject) {
    // A part of a thief (its hand) shows the thief: the shot does not jump when both react.
    eng::GameObject* shown = &subject;
    for (eng::GameObject* o = subject.parent(); o; o = o->parent())
        if (o->CompareTag("Theif")) shown = o;
    for (PlayCamera* c : w.FindObjectsOfType<PlayCamera>())
        if (c->enabled()) c->Focus(shown);
}

}  // namespace game
