/*
 * Starts one-shot clips on three kinds of moment: an object being enabled, a distance walked, and
 * an Animator bool turning true. All go through PlayCue, and its result decides whether the
 * counters rise.
 */
#include "engine/audio/sound_cues.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

PH_REGISTER_COMPONENT(eng::SoundOnEnable);
PH_REGISTER_COMPONENT(eng::Footsteps);
PH_REGISTER_COMPONENT(eng::AnimatorSounds);

namespace eng {

bool PlayCue(World& w, const AudioClip& clip, float volume) {
    AudioSystem* sys = w.services().Get<AudioSystem>();
    return sys && !clip.empty() && sys->Play(clip, volume, false) != 0;
}

void SoundOnEnable::OnEnable() {
    if (PlayCue(world(), clip, volume)) ++plays_;
}

void Footsteps::OnEnable() {
    // The next Update then only notes the position, so a move made while disabled is not walked
    // distance.
    placed_ = false;
}

void Footsteps::Update() {
    const Vec3 p = transform().position();
    if (!placed_) {
        last_ = p;
        placed_ = true;
        return;
    }
    const Vec3 d = p - last_;
    // Stored before the jump test, so after a teleport the next frame measures from the landing
    // place.
    last_ = p;
    const float ground = std::sqrt(d.x * d.x + d.z * d.z);
    if (ground > 1.f || std::abs(d.y) > 1.f) return;  // a respawn or a teleport, not a step
    walked_ += ground;
    if (stride > 0.f && walked_ >= stride) {
        // Keeps the remainder: 0.75 walked at stride 0.7 leaves 0.05. A frame that covers several
        // strides still plays one step.
        walked_ = std::fmod(walked_, stride);
        if (PlayCue(world(), clip, volume)) ++steps_;
    }
}

void AnimatorSounds::Start() {
    animator_ = gameObject().GetComponent<Animator>();
    // Update indexes both lists by sounds, so sounds must not grow after Start.
    was_.assign(sounds.size(), false);
    shown_.assign(sounds.size(), nullptr);
    for (size_t i = 0; i < sounds.size(); ++i) {
        // A parameter already true here counts as old: its child shows, but no clip plays until it
        // turns true again.
        if (animator_) was_[i] = animator_->GetBool(sounds[i].when);
        if (sounds[i].show.empty()) continue;
        shown_[i] = gameObject().FindChild(sounds[i].show);
        if (!shown_[i])
            log::Warn("AnimatorSounds on '{}': no child '{}' to show", gameObject().Path(), sounds[i].show);
        else
            shown_[i]->SetActive(was_[i]);
    }
}

void AnimatorSounds::Update() {
    if (!animator_) return;
    for (size_t i = 0; i < sounds.size(); ++i) {
        const bool now = animator_->GetBool(sounds[i].when);
        if (now != was_[i] && shown_[i]) shown_[i]->SetActive(now);
        if (now && !was_[i] && PlayCue(world(), sounds[i].clip, sounds[i].volume)) ++plays_;
        was_[i] = now;
    }
}

}  // namespace eng
