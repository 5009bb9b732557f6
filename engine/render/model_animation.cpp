/*
 * Picks a clip in LateUpdate from a forced name, the Animator's parameters or the object's
 * smoothed ground speed, then advances its time and cross-fade weight. Choose decides without
 * changing state, Switch starts the new clip, and Evaluate turns clip, time and weight into node
 * poses when the ModelRenderer asks. Awake must come first, as it links the two components;
 * without a loaded model no clip is chosen.
 */
#include "engine/render/model_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/model_renderer.h"

PH_REGISTER_COMPONENT_AS(eng::ModelAnimation, "ModelAnimation");

namespace eng {

const Model* ModelAnimation::model() const {
    return renderer_ ? renderer_->loaded() : nullptr;
}

void ModelAnimation::Awake() {
    if (!animator) animator = gameObject().GetComponentInParent<Animator>();
    renderer_ = gameObject().GetComponentInChildren<ModelRenderer>(true);
    if (renderer_) renderer_->animation_ = this;
}

void ModelAnimation::OnEnable() {
    // Forgets the last position, so a move made while disabled is not measured as a burst of
    // speed.
    havePos_ = false;
    speed_ = 0.f;
}

void ModelAnimation::ForceClip(const std::string& clipName, bool loop) {
    forced_ = clipName;
    forcedLoop_ = loop;
    const Choice c = Choose();
    if (c.clip != clip_ || c.loop != loop_) Switch(c);
}

float ModelAnimation::RuleSeconds(std::string_view parameter) const {
    const Model* m = model();
    if (!m) return 0.f;
    for (const ClipRule& r : clips) {
        if (r.when != parameter) continue;
        const AnimClip* c = m->FindClip(r.clip);
        // The negated test refuses a NaN speed along with zero and negative ones, before the
        // division.
        if (!c || !(r.speed > 0.f)) return 0.f;
        return c->duration / r.speed;
    }
    return 0.f;
}

ModelAnimation::Choice ModelAnimation::Choose() const {
    Choice c;
    const Model* m = model();
    if (!m) return c;
    if (!forced_.empty()) {
        // An unknown forced name gives a null clip, which shows the rest pose; idle is not tried
        // here.
        c.clip = m->FindClip(forced_);
        c.loop = forcedLoop_;
        return c;
    }
    const bool moving = speed_ >= walkSpeed;
    if (animator && animator->enabled()) {
        for (const ClipRule& r : clips) {
            if (!animator->GetBool(r.when) || (r.whileMoving && !moving)) continue;
            c.clip = m->FindClip(r.clip);
            if (!c.clip) c.clip = m->FindClip(idle);
            c.loop = r.loop;
            c.rate = r.speed;
            // A rule that plays the walk or run clip counts as locomotion too, so it gets the pace
            // scaling and keeps the step's phase.
            if (r.clip == walk) c.kind = 1;
            if (r.clip == run) c.kind = 2;
            return c;
        }
    }
    const AnimClip* w = m->FindClip(walk);
    const AnimClip* rn = m->FindClip(run);
    if (speed_ >= runSpeed && (rn || w)) {
        c.clip = rn ? rn : w;
        c.kind = rn ? 2 : 1;
    } else if (moving && w) {
        c.clip = w;
        c.kind = 1;
    } else {
        c.clip = m->FindClip(idle);
    }
    return c;
}

void ModelAnimation::Switch(const Choice& c) {
    const Model* m = model();
    if (m && blend > 0.f && clip_) {
        std::vector<NodePose> now = from_;
        // Must run before the clip, time and weight below are replaced: it captures the pose on
        // show, even halfway through a fade, so the new fade starts without a jump.
        Evaluate(now);
        from_ = std::move(now);
        blendW_ = 0.f;
    } else {
        blendW_ = 1.f;
    }
    // walking into running (and back) carries on with the same step
    const bool keepPhase =
        kind_ != 0 && c.kind != 0 && clip_ && clip_->duration > 0.f && c.clip && c.clip->duration > 0.f;
    // With a 1 s walk at time 2.25 the phase is 0.25, so a 0.6 s run starts at 0.15 s.
    time_ = keepPhase ? std::fmod(time_ / clip_->duration, 1.f) * c.clip->duration : 0.f;
    clip_ = c.clip;
    loop_ = c.loop;
    rate_ = c.rate;
    kind_ = c.kind;
}

void ModelAnimation::LateUpdate() {
    const float dt = world().time().deltaTime;
    const Vec3 pos = transform().position();
    if (havePos_ && dt > 0.f) {
        const float v = glm::length(Vec3(pos.x - lastPos_.x, 0.f, pos.z - lastPos_.z)) / dt;
        // Closes part of the gap per frame: at dt 0.025 a fifth of it, so going from 0 to 3 m/s
        // first reads 0.6.
        speed_ += (v - speed_) * std::clamp(dt * 8.f, 0.f, 1.f);
    }
    lastPos_ = pos;
    havePos_ = true;
    // The pose changes below: a bone attachment that asked for this frame's node matrices before
    // (its LateUpdate ran first) gets the new pose when it asks again, and so does the renderer.
    if (renderer_) renderer_->posedFrame_ = ~0ull;

    const Choice c = Choose();
    if (c.clip != clip_ || c.loop != loop_) {
        Switch(c);
    } else {
        rate_ = c.rate;
        kind_ = c.kind;
    }
    float rate = rate_;
    const float pace = kind_ == 1 ? walkPace : (kind_ == 2 ? runPace : 0.f);
    if (pace > 0.f) rate *= std::clamp(speed_ / pace, 0.6f, 1.8f);
    time_ += dt * rate;
    if (loop_ && clip_ && clip_->duration > 0.f && time_ > 1000.f * clip_->duration)
        time_ = std::fmod(time_, clip_->duration);  // keeps float precision over long runs
    blendW_ = blend > 0.f ? std::min(1.f, blendW_ + dt / blend) : 1.f;
}

void ModelAnimation::Evaluate(std::vector<NodePose>& pose) const {
    const Model* m = model();
    if (!m) return;
    pose = m->RestPose();
    if (clip_) m->Sample(*clip_, time_, loop_, pose);
    if (blendW_ >= 1.f || from_.size() != pose.size()) return;
    // Eases the fade at both ends: a weight of 0.25 mixes in about 0.16 of the new pose.
    const float b = blendW_ * blendW_ * (3.f - 2.f * blendW_);
    for (size_t i = 0; i < pose.size(); ++i) {
        NodePose& p = pose[i];
        const NodePose& f = from_[i];
        p.translation = glm::mix(f.translation, p.translation, b);
        p.rotation = glm::slerp(f.rotation, p.rotation, b);
        p.scale = glm::mix(f.scale, p.scale, b);
    }
}

}  // namespace eng
