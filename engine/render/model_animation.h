#pragma once
// Plays the animation clips of a model (a ModelRenderer on the same object) as the bool
// parameters of an Animator say, cross-fading between clips. Which parameter plays which clip is
// data, set per template in the scene files:
//
//   "ModelAnimation": { "clips": [ {"when": "Fall", "clip": "Fall", "loop": false},
//                                  {"when": "a", "clip": "Run", "whileMoving": true},
//                                  {"when": "b", "clip": "LookAround"} ] }
//
// The rules are tried in order: the first whose parameter is true (and, with `whileMoving`, whose
// object moves at walkSpeed or more) picks the clip. With none, the object plays `idle`, `walk` or
// `run` by its speed over the ground. A change of clip cross-fades over `blend` seconds. Going
// from walking to running (or back) keeps the step's phase. A rule naming a clip the model lacks
// plays the idle clip.
//
// Designer fields:
//   clips        the rules above (when, clip, loop default true, whileMoving default false,
//                speed: playback rate, default 1)
//   idle / walk / run   locomotion clips; defaults "Idle", "Walk", "Run"
//   walkSpeed    m/s over the ground from which `walk` plays; default 0.3
//   runSpeed     m/s from which `run` plays; default 3
//   walkPace / runPace  m/s the walk / run clip covers at rate 1; > 0 scales its rate with the
//                speed (0.6x to 1.8x) so feet do not slide. Default 0 (fixed rate)
//   blend        seconds of a cross-fade; default 0.2
//   animator     the parameters followed; default the Animator on this object or a parent
//
// The clip and its time advance in LateUpdate (scaled time); the pose itself is worked out only
// when the model is drawn, so headless runs pay nothing for it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/render/model.h"

namespace eng {

class ModelRenderer;

struct ClipRule {
    std::string when;  // the Animator parameter
    std::string clip;  // the model's clip
    bool loop = true;
    bool whileMoving = false;
    float speed = 1.f;
    static void Reflect(TypeBuilder<ClipRule>& t) {
        t.Field("when", &ClipRule::when)
            .Field("clip", &ClipRule::clip)
            .Field("loop", &ClipRule::loop)
            .Field("whileMoving", &ClipRule::whileMoving)
            .Field("speed", &ClipRule::speed);
    }
};

class ModelAnimation : public Component {
public:
    std::vector<ClipRule> clips;
    std::string idle = "Idle";
    std::string walk = "Walk";
    std::string run = "Run";
    float walkSpeed = 0.3f;
    float runSpeed = 3.f;
    float walkPace = 0.f;
    float runPace = 0.f;
    float blend = 0.2f;
    Animator* animator = nullptr;

    // The clip playing now (null when the model has none of the clips asked for) and its time.
    const AnimClip* clip() const { return clip_; }
    float clipTime() const { return time_; }
    // 0 at a change of clip, 1 once the cross-fade is over.
    float blendWeight() const { return blendW_; }
    // Plays `clipName` in place of what the rules pick, cross-fading from the current pose, until
    // ForceClip("") hands back to the rules. For previews, tools and tests.
    void ForceClip(const std::string& clipName, bool loop = true);
    // Seconds one play of the clip that `parameter`'s rule picks lasts (its duration over its
    // speed); 0 when no rule names that parameter or the model lacks its clip.
    float RuleSeconds(std::string_view parameter) const;

    // Writes the current pose (clip sampled and cross-faded) into `pose`.
    void Evaluate(std::vector<NodePose>& pose) const;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<ModelAnimation>& t) {
        t.Field("clips", &ModelAnimation::clips)
            .Field("idle", &ModelAnimation::idle)
            .Field("walk", &ModelAnimation::walk)
            .Field("run", &ModelAnimation::run)
            .Field("walkSpeed", &ModelAnimation::walkSpeed)
            .Field("runSpeed", &ModelAnimation::runSpeed)
            .Field("walkPace", &ModelAnimation::walkPace)
            .Field("runPace", &ModelAnimation::runPace)
            .Field("blend", &ModelAnimation::blend)
            .Field("animator", &ModelAnimation::animator);
    }

private:
    struct Choice {
        const AnimClip* clip = nullptr;
        bool loop = true;
        float rate = 1.f;
        int kind = 0;  // 0 other, 1 walk, 2 run (walk and run keep the phase between them)
    };
    Choice Choose() const;
    void Switch(const Choice& c);
    const Model* model() const;

    ModelRenderer* renderer_ = nullptr;
    const AnimClip* clip_ = nullptr;
    bool loop_ = true;
    float rate_ = 1.f;
    int kind_ = 0;
    float time_ = 0.f;
    float blendW_ = 1.f;
    std::vector<NodePose> from_;  // the pose the cross-fade starts from
    std::string forced_;
    bool forcedLoop_ = true;
    Vec3 lastPos_{0.f};
    float speed_ = 0.f;
    bool havePos_ = false;
};

}  // namespace eng
