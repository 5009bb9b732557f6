/*
 * Forwards a component's play and stop calls to the AudioSystem service, looked up again on every
 * call, and remembers one voice id so that a later Play, Stop, disable or destroy can end it.
 * One-shots leave no id behind, so nothing here stops them early.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

PH_REGISTER_COMPONENT(eng::AudioSource);

namespace eng {

void AudioSource::Play() {
    AudioSystem* sys = world().services().Get<AudioSystem>();
    if (!sys) return;
    if (voice_) sys->Stop(voice_);
    voice_ = sys->Play(clip, volume, loop);
    if (voice_) ++plays_;
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (AudioSystem* sys = world().services().Get<AudioSystem>();
        sys && sys->Play(c, volume * volumeScale, false))
        ++plays_;
}

void AudioSource::Stop() {
    if (AudioSystem* sys = world().services().Get<AudioSystem>(); sys && voice_) sys->Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    const AudioSystem* sys = world().services().Get<AudioSystem>();
    return sys && sys->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !awakePlayed_) {
        // Set even when the clip is empty, so a clip assigned later does not start by itself on
        // re-enable.
        awakePlayed_ = true;
        if (!clip.empty()) Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace eng
