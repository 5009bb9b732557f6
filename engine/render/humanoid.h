#pragma once
// A character built of simple parts (hips, torso, head, arms, legs, hands, feet) whose pose
// follows the bool parameters of an animation controller by name. Parts are child objects made
// at Awake under "<name>/Body"; the object's own transform places the character (feet at its
// origin, facing +Z). Pose names (case-insensitive; the first true parameter wins, see Animator):
//   Idle, Walk ("a", "b"), Run, Fall, MouseFall, SlipFall, Shout, ElectricTrue, Happy, Pointing,
//   Fear, Talk, PhTlk, TlkWithBothHand, Action.  Unknown names show Idle. With no true parameter the
//   character walks or runs when its object moves (>= 0.3 m/s, >= 3 m/s) and idles otherwise.
// Pose changes blend over 0.2 s.
//
// Designer fields:
//   height       metres, feet to top of head; default 1.75
//   skinColor / hairColor / shirtColor / pantsColor / shoeColor   RGBA
//   longHair     a longer hair shape; default false
//   animator     the controller followed; default the Animator on this object or a parent
#include <array>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"

namespace eng {

enum class HumanPose {
    Idle,
    Walk,
    Run,
    Fall,
    SlipFall,
    Shout,
    Electric,
    Happy,
    Pointing,
    Fear,
    Talk,
    PhoneTalk,
    TalkBothHands,
    Action
};
HumanPose HumanPoseFromName(std::string_view name);
const char* HumanPoseName(HumanPose p);

class Humanoid : public Component {
public:
    float height = 1.75f;
    Vec4 skinColor{0.93f, 0.76f, 0.62f, 1.f};
    Vec4 hairColor{0.25f, 0.16f, 0.10f, 1.f};
    Vec4 shirtColor{0.20f, 0.45f, 0.80f, 1.f};
    Vec4 pantsColor{0.22f, 0.24f, 0.30f, 1.f};
    Vec4 shoeColor{0.12f, 0.10f, 0.09f, 1.f};
    bool longHair = false;
    Animator* animator = nullptr;

    enum Joint {
        kHips,
        kTorso,
        kHead,
        kArmL,
        kForearmL,
        kArmR,
        kForearmR,
        kLegL,
        kShinL,
        kLegR,
        kShinR,
        kJointCount
    };

    HumanPose pose() const { return pose_; }
    // The joint objects (null before Awake). Their local rotations are the current pose.
    GameObject* joint(Joint j) const { return joints_[j]; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<Humanoid>& t) {
        t.Field("height", &Humanoid::height)
            .Field("skinColor", &Humanoid::skinColor)
            .Field("hairColor", &Humanoid::hairColor)
            .Field("shirtColor", &Humanoid::shirtColor)
            .Field("pantsColor", &Humanoid::pantsColor)
            .Field("shoeColor", &Humanoid::shoeColor)
            .Field("longHair", &Humanoid::longHair)
            .Field("animator", &Humanoid::animator);
    }

    struct PoseState {
        std::array<Vec3, kJointCount> euler{};  // local Euler degrees per joint
        Vec3 bodyOffset{0.f};                   // hips offset (metres, character space)
        Vec3 bodyEuler{0.f};                    // whole-body rotation (degrees)
    };
    // The pose `p` at time `t` seconds into it (pure: for tests and previews).
    static PoseState Evaluate(HumanPose p, float t);

private:
    void Build();
    HumanPose pose_ = HumanPose::Idle;
    HumanPose prevPose_ = HumanPose::Idle;
    float poseTime_ = 0.f;
    float blend_ = 1.f;
    PoseState from_{};
    PoseState current_{};
    Vec3 lastPos_{0.f};
    float speed_ = 0.f;
    bool havePos_ = false;
    GameObject* body_ = nullptr;
    std::array<GameObject*, kJointCount> joints_{};
    std::array<Vec3, kJointCount> rest_{};
};

}  // namespace eng
