/*
 * Builds a jointed figure from primitive shapes and animates it by formula, without clips. Awake
 * creates the joint objects once; each LateUpdate then picks a pose from the animator's bools or
 * from the measured speed, asks Evaluate for that pose's angles, blends towards them and writes
 * the result to the joint transforms. The blended state in `current_` is both what is shown and
 * where the next blend starts. While enabled, the component is listed in the world's RenderScene.
 */
#include "engine/render/humanoid.h"

#include <cctype>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/models.h"
#include "engine/render/render_scene.h"

PH_REGISTER_COMPONENT_AS(eng::Humanoid, "Humanoid");

namespace eng {

namespace {

// One row of the table that serves two lookups: LateUpdate asks the animator for each name in
// turn, and HumanPoseFromName searches the same names. Several names may lead to one pose.
struct PoseName {
    const char* name;
    HumanPose pose;
};
// Checked in this order: the first true parameter of the highest priority wins, so a reaction
// (a fall, a shock) shows even while a patrol parameter is still set.
constexpr PoseName kPriority[] = {
    {"Fall", HumanPose::Fall},
    {"MouseFall", HumanPose::Fall},
    {"fall", HumanPose::Fall},
    {"SlipFall", HumanPose::SlipFall},
    {"ElectricTrue", HumanPose::Electric},
    {"Shout", HumanPose::Shout},
    {"Fear", HumanPose::Fear},
    {"Happy", HumanPose::Happy},
    {"Pointing", HumanPose::Pointing},
    {"PhTlk", HumanPose::PhoneTalk},
    {"TlkWithBothHand", HumanPose::TalkBothHands},
    {"Talk", HumanPose::Talk},
    {"Action", HumanPose::Action},
    {"action", HumanPose::Action},
    {"Run", HumanPose::Run},
    {"run", HumanPose::Run},
    {"Walk", HumanPose::Walk},
    {"walk", HumanPose::Walk},
    {"a", HumanPose::Walk},
    {"b", HumanPose::Walk},
};

constexpr float kPi = 3.14159265f;

}  // namespace

// Compares lowercased copies, so "FALL" matches the "Fall" row. "Idle" has no row and reaches the
// final return, as do unknown and empty names.
HumanPose HumanPoseFromName(std::string_view name) {
    std::string s;
    for (char c : name) s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const auto& p : kPriority) {
        std::string n;
        for (const char* c = p.name; *c; ++c)
            n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        if (n == s) return p.pose;
    }
    return HumanPose::Idle;
}

// The spellings match rows of kPriority, so HumanPoseFromName turns each result back into the same
// pose; "Idle" does so through its fallback. A new pose needs an entry in both places to keep
// this.
const char* HumanPoseName(HumanPose p) {
    switch (p) {
        case HumanPose::Idle:
            return "Idle";
        case HumanPose::Walk:
            return "Walk";
        case HumanPose::Run:
            return "Run";
        case HumanPose::Fall:
            return "Fall";
        case HumanPose::SlipFall:
            return "SlipFall";
        case HumanPose::Shout:
            return "Shout";
        case HumanPose::Electric:
            return "ElectricTrue";
        case HumanPose::Happy:
            return "Happy";
        case HumanPose::Pointing:
            return "Pointing";
        case HumanPose::Fear:
            return "Fear";
        case HumanPose::Talk:
            return "Talk";
        case HumanPose::PhoneTalk:
            return "PhTlk";
        case HumanPose::TalkBothHands:
            return "TlkWithBothHand";
        case HumanPose::Action:
            return "Action";
    }
    return "Idle";
}

// Joint angles are local Euler degrees. A positive X turn swings a hanging limb backwards and
// tips the torso forwards; a positive Z turn swings a hanging limb towards +X.
Humanoid::PoseState Humanoid::Evaluate(HumanPose p, float t) {
    // Joints that a case below does not set keep their rest value: zero, or the arm and forearm
    // angles given here. Cases that assign a whole vector replace the rest angles, while those
    // that write one component keep the other two.
    PoseState s;
    auto& e = s.euler;
    // 2.1 radians per second makes one breath last about 3 seconds.
    const float breathe = std::sin(t * 2.1f);
    // rest: arms slightly away from the body
    e[kArmL] = {0.f, 0.f, -6.f};
    e[kArmR] = {0.f, 0.f, 6.f};
    e[kForearmL] = {-8.f, 0.f, 0.f};
    e[kForearmR] = {-8.f, 0.f, 0.f};
    // Smoothstep: starts and stops gently, and the clamp makes one-shot poses hold their end once
    // their time is over. For example, ease(0.25) is 0.0625 * 2.5, about 0.16, and ease(0.5) is
    // 0.5.
    auto ease = [](float x) {
        x = glm::clamp(x, 0.f, 1.f);
        return x * x * (3.f - 2.f * x);
    };
    switch (p) {
        case HumanPose::Idle:
            e[kTorso].x = breathe * 1.5f;
            e[kHead].y = std::sin(t * 0.6f) * 8.f;
            e[kArmL].z -= breathe * 2.f;
            e[kArmR].z += breathe * 2.f;
            break;
        case HumanPose::Walk:
        case HumanPose::Run: {
            const bool run = p == HumanPose::Run;
            // Full step cycles per second (1.7 walking, 2.6 running) turned into radians per
            // second. Both legs use the same sine with opposite signs, so they stay half a cycle
            // apart.
            const float w = (run ? 2.6f : 1.7f) * 2.f * kPi;
            const float sw = std::sin(t * w);
            const float amp = run ? 48.f : 26.f;
            e[kLegL].x = -amp * sw;
            e[kLegR].x = amp * sw;
            // The max() lets a knee bend only backwards, never forwards. The shins lag the thighs
            // by 1.2 radians, and the negated sine gives the right knee the half cycle in which
            // the left one is straight.
            e[kShinL].x = (run ? 70.f : 30.f) * std::max(0.f, std::sin(t * w - 1.2f));
            e[kShinR].x = (run ? 70.f : 30.f) * std::max(0.f, -std::sin(t * w - 1.2f));
            // Each arm swings against the leg on its own side, at 0.8 of the leg's angle.
            e[kArmL].x = amp * 0.8f * sw;
            e[kArmR].x = -amp * 0.8f * sw;
            e[kForearmL].x = run ? -80.f : -20.f;
            e[kForearmR].x = run ? -80.f : -20.f;
            e[kTorso].x = run ? 12.f : 3.f;
            e[kTorso].y = sw * (run ? 8.f : 5.f);
            // The body is highest when the legs pass each other (sine 0, cosine 1 or -1) and
            // lowest when they are furthest apart, so it bobs twice per cycle.
            s.bodyOffset.y = (run ? 0.06f : 0.025f) * std::abs(std::cos(t * w));
            break;
        }
        case HumanPose::Fall: {
            // Tips the whole body backwards about the character's origin over 0.6 s, then stays
            // down. Halfway, at 0.3 s, k is 0.5 and the body leans 42 degrees. The 0.13 lift
            // offsets the parts behind the origin, which would otherwise dip under the ground as
            // the body turns.
            const float k = ease(t / 0.6f);
            s.bodyEuler.x = -84.f * k;
            s.bodyOffset = {0.f, 0.13f * k, -0.1f * k};
            e[kArmL] = {-150.f * k, 0.f, -30.f * k};
            e[kArmR] = {-150.f * k, 0.f, 30.f * k};
            e[kLegL].x = -25.f * k;
            e[kShinR].x = 40.f * k;
            e[kHead].x = -10.f * k;
            break;
        }
        case HumanPose::SlipFall: {
            // Two overlapping ramps: `up` throws the legs and arms out during the first 0.25 s,
            // and `k` tips the body over from 0.15 s to 0.70 s. The legs end at -70 + 40 = -30 and
            // -55 + 30 = -25 degrees. The extra hop of 0.12 fades with (1 - k), leaving the same
            // 0.13 lift as Fall.
            const float up = ease(t / 0.25f);
            const float k = ease((t - 0.15f) / 0.55f);
            e[kLegL].x = -70.f * up + 40.f * k;
            e[kLegR].x = -55.f * up + 30.f * k;
            s.bodyEuler.x = -84.f * k;
            s.bodyOffset = {0.f, 0.13f * k + 0.12f * up * (1.f - k), -0.2f * k};
            e[kArmL] = {-40.f, 0.f, -80.f * up};
            e[kArmR] = {-40.f, 0.f, 80.f * up};
            break;
        }
        case HumanPose::Shout: {
            const float shake = std::sin(t * 30.f);
            e[kHead].x = -22.f + shake * 2.f;
            e[kTorso].x = -8.f;
            e[kArmL] = {-30.f, 0.f, -115.f + shake * 4.f};
            e[kArmR] = {-30.f, 0.f, 115.f - shake * 4.f};
            e[kForearmL].x = -35.f;
            e[kForearmR].x = -35.f;
            break;
        }
        case HumanPose::Electric: {
            // Jitter made of sines whose frequencies are all different primes, so the joints do
            // not visibly move in step. Using no random numbers keeps Evaluate dependent on `p`
            // and `t` alone.
            auto j = [&](float f, float ph) { return std::sin(t * f + ph); };
            e[kArmL] = {j(47.f, 0.f) * 12.f, 0.f, -80.f + j(53.f, 1.f) * 15.f};
            e[kArmR] = {j(43.f, 2.f) * 12.f, 0.f, 80.f + j(59.f, 3.f) * 15.f};
            e[kForearmL].x = j(61.f, 0.5f) * 25.f;
            e[kForearmR].x = j(67.f, 1.5f) * 25.f;
            e[kHead] = {j(71.f, 0.f) * 12.f, j(37.f, 1.f) * 15.f, j(41.f, 2.f) * 10.f};
            e[kTorso] = {j(29.f, 0.f) * 5.f, 0.f, j(31.f, 1.f) * 5.f};
            e[kLegL].z = -12.f;
            e[kLegR].z = 12.f;
            s.bodyOffset = {j(73.f, 0.f) * 0.02f, 0.03f + j(79.f, 1.f) * 0.03f, 0.f};
            break;
        }
        case HumanPose::Happy: {
            // The arms wave 1.6 times a second. The absolute sine at half that frequency has the
            // same period, 0.625 s, so there is one hop per wave, with the knees bending most at
            // the top.
            const float w = 2.f * kPi * 1.6f;
            s.bodyOffset.y = 0.16f * std::abs(std::sin(t * w * 0.5f));
            e[kArmL] = {-20.f, 0.f, -150.f + std::sin(t * w) * 15.f};
            e[kArmR] = {-20.f, 0.f, 150.f - std::sin(t * w) * 15.f};
            e[kHead].x = -10.f;
            e[kShinL].x = 25.f * std::abs(std::sin(t * w * 0.5f));
            e[kShinR].x = 25.f * std::abs(std::sin(t * w * 0.5f));
            break;
        }
        case HumanPose::Pointing:
            // A negative X turn swings the arm forwards, here to almost horizontal. The forearm's
            // rest bend of -8 is cleared so that the arm is straight, and the head turns back
            // against the torso to a net 2 degrees.
            e[kArmR] = {-88.f, 0.f, -6.f};
            e[kForearmR].x = 0.f;
            e[kHead].y = -6.f;
            e[kTorso].y = 8.f;
            e[kArmL].z = -10.f;
            break;
        case HumanPose::Fear: {
            // The tremble is added to one arm and taken from the other, so they shake against each
            // other by up to 3 degrees.
            const float tr = std::sin(t * 40.f) * 3.f;
            e[kTorso].x = -12.f;
            e[kHead].x = 10.f;
            e[kArmL] = {-115.f + tr, 0.f, 20.f};
            e[kArmR] = {-115.f - tr, 0.f, -20.f};
            e[kForearmL].x = -95.f;
            e[kForearmR].x = -95.f;
            e[kLegL].x = -22.f;
            e[kLegR].x = -22.f;
            e[kShinL].x = 40.f;
            e[kShinR].x = 40.f;
            // Bending thighs by -22 and shins by 40 shortens the 0.85 leg by roughly 0.05, so the
            // body is lowered by about as much to keep the feet near the ground.
            s.bodyOffset = {0.f, -0.06f, -0.05f};
            break;
        }
        case HumanPose::Talk:
            // Arm, forearm and head run at different frequencies, so the gesture does not look
            // like a short loop.
            e[kArmR] = {-25.f + std::sin(t * 3.1f) * 10.f, 0.f, 10.f};
            e[kForearmR].x = -65.f + std::sin(t * 4.3f) * 18.f;
            e[kHead].x = std::sin(t * 2.7f) * 5.f;
            e[kHead].y = std::sin(t * 1.3f) * 10.f;
            break;
        case HumanPose::PhoneTalk:
            e[kArmR] = {-35.f, 0.f, 35.f};
            e[kForearmR] = {-140.f, -20.f, 0.f};
            e[kHead].z = -8.f;
            e[kHead].x = std::sin(t * 2.f) * 4.f;
            e[kArmL].z = -6.f + breathe * 2.f;
            break;
        case HumanPose::TalkBothHands:
            e[kArmL] = {-30.f + std::sin(t * 3.3f) * 12.f, 0.f, -18.f};
            e[kArmR] = {-30.f + std::sin(t * 2.9f + 1.f) * 12.f, 0.f, 18.f};
            e[kForearmL].x = -60.f + std::sin(t * 4.1f) * 20.f;
            e[kForearmR].x = -60.f + std::sin(t * 3.7f + 2.f) * 20.f;
            e[kHead].y = std::sin(t * 1.5f) * 12.f;
            break;
        case HumanPose::Action: {
            // Bends down over 0.4 s and then holds; the animator has to clear the parameter to
            // bring the figure up again.
            const float k = ease(t / 0.4f);
            e[kTorso].x = 35.f * k;
            e[kArmL] = {-75.f * k, 0.f, -8.f};
            e[kArmR] = {-75.f * k, 0.f, 8.f};
            e[kForearmL].x = -10.f;
            e[kForearmR].x = -10.f;
            e[kLegL].x = -15.f * k;
            e[kLegR].x = -15.f * k;
            e[kShinL].x = 25.f * k;
            e[kShinR].x = 25.f * k;
            s.bodyOffset.y = -0.04f * k;
            break;
        }
    }
    return s;
}

// All positions and sizes below are for a 1.75 m figure and are multiplied by `k`; with height
// 0.875, k is 0.5 and the hips sit at 0.475. Joints are empty objects placed at the pivot, with
// the visible shapes as children, so turning a joint swings the limb about its end and carries the
// joints below it.
void Humanoid::Build() {
    World& w = world();
    const float k = height / 1.75f;
    body_ = &w.CreateObject("Body", &gameObject());
    const Vec4 dark{0.08f, 0.07f, 0.07f, 1.f};
    // Stores the object under its Joint index, which is how LateUpdate finds it. The parent joint
    // has to exist first.
    auto joint = [&](Joint j, const char* name, GameObject& parent, const Vec3& at) -> GameObject& {
        GameObject& o = w.CreateObject(name, &parent);
        o.transform().SetLocalPosition(at * k);
        joints_[j] = &o;
        return o;
    };
    auto part = [&](GameObject& parent, const char* name, const char* prim, const Vec3& pos, const Vec3& size,
                    const Vec4& c) { models::Part(w, parent, name, prim, pos * k, size * k, c, false); };
    GameObject& hips = joint(kHips, "Hips", *body_, {0.f, 0.95f, 0.f});
    part(hips, "Pelvis", "Box", {0.f, 0.f, 0.f}, {0.34f, 0.18f, 0.21f}, pantsColor);
    GameObject& torso = joint(kTorso, "Torso", hips, {0.f, 0.06f, 0.f});
    part(torso, "Chest", "Box", {0.f, 0.27f, 0.f}, {0.40f, 0.50f, 0.23f}, shirtColor);
    part(torso, "Belt", "Box", {0.f, 0.035f, 0.f}, {0.41f, 0.06f, 0.24f}, dark);
    GameObject& head = joint(kHead, "Head", torso, {0.f, 0.52f, 0.f});
    part(head, "Neck", "Cylinder", {0.f, 0.03f, 0.f}, {0.10f, 0.05f, 0.10f}, skinColor);
    part(head, "Skull", "Sphere", {0.f, 0.14f, 0.f}, {0.23f, 0.26f, 0.24f}, skinColor);
    if (longHair) {
        part(head, "Hair", "Sphere", {0.f, 0.17f, -0.025f}, {0.255f, 0.25f, 0.25f}, hairColor);
        part(head, "HairBack", "Box", {0.f, 0.06f, -0.09f}, {0.24f, 0.26f, 0.08f}, hairColor);
    } else {
        part(head, "Hair", "Sphere", {0.f, 0.19f, -0.02f}, {0.25f, 0.17f, 0.25f}, hairColor);
    }
    part(head, "EyeL", "Sphere", {-0.05f, 0.15f, 0.112f}, {0.035f, 0.04f, 0.02f}, dark);
    part(head, "EyeR", "Sphere", {0.05f, 0.15f, 0.112f}, {0.035f, 0.04f, 0.02f}, dark);
    part(head, "Nose", "Box", {0.f, 0.115f, 0.12f}, {0.03f, 0.05f, 0.03f},
         skinColor * Vec4(0.92f, 0.85f, 0.85f, 1.f));
    part(head, "Mouth", "Box", {0.f, 0.07f, 0.113f}, {0.07f, 0.015f, 0.01f}, Vec4(0.55f, 0.2f, 0.2f, 1.f));
    // Mirrors one set of numbers: `sx` puts the left side at -X and the right side at +X. Elbows
    // and knees hang below their parent joint, so they need no mirroring.
    for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? -1.f : 1.f;
        const Joint arm = side == 0 ? kArmL : kArmR, fore = side == 0 ? kForearmL : kForearmR;
        const Joint leg = side == 0 ? kLegL : kLegR, shin = side == 0 ? kShinL : kShinR;
        GameObject& a = joint(arm, side == 0 ? "ArmL" : "ArmR", torso, {0.255f * sx, 0.48f, 0.f});
        part(a, "Shoulder", "Sphere", {0.f, 0.f, 0.f}, {0.13f, 0.13f, 0.13f}, shirtColor);
        part(a, "Upper", "Capsule", {0.f, -0.14f, 0.f}, {0.115f, 0.15f, 0.115f}, shirtColor);
        GameObject& f = joint(fore, side == 0 ? "ForearmL" : "ForearmR", a, {0.f, -0.29f, 0.f});
        part(f, "Lower", "Capsule", {0.f, -0.12f, 0.f}, {0.095f, 0.13f, 0.095f}, skinColor);
        part(f, "Hand", "Sphere", {0.f, -0.27f, 0.f}, {0.09f, 0.11f, 0.07f}, skinColor);
        GameObject& l = joint(leg, side == 0 ? "LegL" : "LegR", hips, {0.10f * sx, -0.05f, 0.f});
        part(l, "Thigh", "Capsule", {0.f, -0.21f, 0.f}, {0.155f, 0.225f, 0.155f}, pantsColor);
        GameObject& s = joint(shin, side == 0 ? "ShinL" : "ShinR", l, {0.f, -0.43f, 0.f});
        part(s, "Calf", "Capsule", {0.f, -0.20f, 0.f}, {0.125f, 0.21f, 0.125f}, pantsColor);
        part(s, "Foot", "Box", {0.f, -0.42f, 0.05f}, {0.11f, 0.07f, 0.25f}, shoeColor);
    }
    // Dereferences every slot, so a new Joint value also needs a joint() call above, or this reads
    // a null pointer.
    for (int j = 0; j < kJointCount; ++j) rest_[j] = joints_[j]->transform().localPosition();
}

// An animator set beforehand wins over the search. Starting `current_` at idle lets a pose chosen
// in the very first update blend out of idle instead of out of all-zero angles.
void Humanoid::Awake() {
    if (!animator) animator = gameObject().GetComponentInParent<Animator>();
    Build();
    current_ = Evaluate(HumanPose::Idle, 0.f);
}

// Forgetting the last position keeps a move made while disabled from being measured as a burst of
// speed.
void Humanoid::OnEnable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->humanoids.Add(this);
    havePos_ = false;
}

void Humanoid::OnDisable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->humanoids.Remove(this);
}

void Humanoid::LateUpdate() {
    const float dt = world().time().deltaTime;
    const Vec3 pos = transform().position();
    // The first update has no earlier position, and a zero `dt` would divide by zero; both leave
    // the speed as it was. Only X and Z count, so falling or riding a lift does not start a walk.
    if (havePos_ && dt > 0.f) {
        const float v = glm::length(Vec3(pos.x - lastPos_.x, 0.f, pos.z - lastPos_.z)) / dt;
        // Smooths the speed so that one uneven frame does not flip the pose. At 60 frames per
        // second each update closes about 13% of the gap: starting to move at 1 m/s gives 0.13,
        // 0.25, then 0.35, which passes the 0.3 walk limit on the third update. The clamp prevents
        // overshoot when `dt` exceeds 0.125 s.
        speed_ += (v - speed_) * glm::clamp(dt * 8.f, 0.f, 1.f);
    }
    lastPos_ = pos;
    havePos_ = true;

    HumanPose want = HumanPose::Idle;
    bool chosen = false;
    // A disabled animator counts as having no parameters set, so the speed decides.
    if (animator && animator->enabled()) {
        for (const auto& p : kPriority)
            if (animator->GetBool(p.name)) {
                want = p.pose;
                chosen = true;
                break;
            }
    }
    if (!chosen && speed_ >= 0.3f) want = speed_ >= 3.f ? HumanPose::Run : HumanPose::Walk;
    // A walk asked for by parameter also becomes a run at 3 m/s. The reverse does not happen: a
    // run parameter keeps running at low speed.
    if (want == HumanPose::Walk && speed_ >= 3.f) want = HumanPose::Run;

    if (want != pose_) {
        // Takes the pose as shown, not the old target, so a change in the middle of a blend
        // continues without a jump.
        from_ = current_;
        prevPose_ = pose_;
        pose_ = want;
        // walking into running keeps the step phase; every other change starts the pose anew
        if (!((prevPose_ == HumanPose::Walk || prevPose_ == HumanPose::Run) &&
              (want == HumanPose::Walk || want == HumanPose::Run)))
            poseTime_ = 0.f;
        blend_ = 0.f;
    }
    poseTime_ += dt;
    blend_ = std::min(1.f, blend_ + dt / 0.2f);
    const PoseState target = Evaluate(pose_, poseTime_);
    // The same smoothstep as in Evaluate: 0.1 s after a change `blend_` is 0.5 and both poses
    // weigh the same.
    const float b = blend_ * blend_ * (3.f - 2.f * blend_);
    // Angles are mixed as plain numbers with no wrap at 180 degrees, so an arm going from -6 to
    // -150 passes through the angles between.
    for (int j = 0; j < kJointCount; ++j) current_.euler[j] = glm::mix(from_.euler[j], target.euler[j], b);
    current_.bodyOffset = glm::mix(from_.bodyOffset, target.bodyOffset, b);
    current_.bodyEuler = glm::mix(from_.bodyEuler, target.bodyEuler, b);

    if (!body_) return;
    const float k = height / 1.75f;
    // Only the offset is a length and scales with height; angles suit any size.
    body_->transform().SetLocalPose(current_.bodyOffset * k, EulerDegrees(current_.bodyEuler));
    for (int j = 0; j < kJointCount; ++j)
        if (joints_[j]) joints_[j]->transform().SetLocalRotation(EulerDegrees(current_.euler[j]));
}

}  // namespace eng
