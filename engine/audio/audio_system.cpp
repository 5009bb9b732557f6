/*
 * Turns clip names into device voices and records each started voice's own volume apart from the
 * gains, so that a gain change can be applied again to what is already playing. FrameBegin passes
 * on the pause and then the frame's time; Update drops the voices the device has finished.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/core/log.h"

namespace eng {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioDevice> device)
    : world_(world),
      device_(device ? std::move(device) : MakeNullAudioDevice()),
      trace_(std::getenv("PH_SOUND_TRACE") != nullptr) {
    world_.services().Set<AudioSystem>(this);
}

AudioSystem::~AudioSystem() {
    // A newer system may have taken the service slot; only our own registration is cleared.
    if (world_.services().Get<AudioSystem>() == this) world_.services().Set<AudioSystem>(nullptr);
}

void AudioSystem::SyncPause() {
    if (world_.audioPaused() == paused_) return;
    paused_ = world_.audioPaused();
    device_->SetPaused(paused_);
}

uint32_t AudioSystem::Play(const AudioClip& clip, float volume, bool loop) {
    if (clip.empty()) return 0;
    auto samples = ClipLibrary::Get().Find(clip.name);
    if (!samples) {
        static std::set<std::string> reported;
        if (reported.insert(clip.name).second) log::Error("audio clip '{}' does not exist", clip.name);
        return 0;
    }
    // A pause set earlier in this frame must reach the device first, or the new voice would sound
    // until the next sync.
    SyncPause();
    const bool music = clip.name.rfind("music", 0) == 0;
    const uint32_t voice = device_->Play(samples, volume * Gain(clip.name), loop);
    // The table keeps the volume before the gains: at volume 0.5, master 0.8 and effects 0.5 the
    // device gets 0.2, the table 0.5.
    if (voice) voices_[voice] = Voice{volume, music};
    if (trace_) {
        // The output frame places the cue in a recording of the device's output exactly (SDL's
        // disk driver writes every frame the mixer makes).
        const int64_t frame = device_->outputFrame();
        log::Info("sound: '{}' at {:.2f} s, volume {:.2f}{}{}", clip.name, world_.time().unscaledTime, volume,
                  loop ? ", looped" : "",
                  frame >= 0 ? ", output frame " + std::to_string(frame) : std::string());
    }
    return voice;
}

void AudioSystem::SetVolume(uint32_t voice, float v) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        // With no entry the music or effects class is unknown, so the volume goes through without
        // gains.
        device_->SetVolume(voice, v);
        return;
    }
    it->second.volume = v;
    device_->SetVolume(voice, v * master_ * (it->second.music ? music_ : effects_));
}

void AudioSystem::SetGains(float master, float music, float effects) {
    // NaN clamps to nothing sensible: it counts as silence.
    auto unit = [](float g) { return g >= 0.f ? std::min(g, 1.f) : 0.f; };
    master_ = unit(master);
    music_ = unit(music);
    effects_ = unit(effects);
    // Voices that ended since the last Update are still in the table, hence the check.
    for (const auto& [voice, v] : voices_)
        if (device_->IsPlaying(voice))
            device_->SetVolume(voice, v.volume * master_ * (v.music ? music_ : effects_));
}

float AudioSystem::Gain(std::string_view clipName) const {
    return master_ * (clipName.rfind("music", 0) == 0 ? music_ : effects_);
}

void AudioSystem::FrameBegin(World& w) {
    // Before Advance, so a device that keeps time does not count a frame that is already paused.
    SyncPause();
    device_->Advance(w.time().unscaledDeltaTime);
}

void AudioSystem::Update(World&) {
    SyncPause();
    std::erase_if(voices_, [this](const auto& v) { return !device_->IsPlaying(v.first); });
}

}  // namespace eng
