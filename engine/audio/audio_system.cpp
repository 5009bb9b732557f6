#include "engine/audio/audio_system.h"

#include <set>

#include "engine/core/log.h"

namespace eng {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioDevice> device)
    : world_(world), device_(device ? std::move(device) : MakeNullAudioDevice()) {
    world_.services().Set<AudioSystem>(this);
}

AudioSystem::~AudioSystem() {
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
    SyncPause();
    return device_->Play(samples, volume, loop);
}

void AudioSystem::FrameBegin(World& w) {
    SyncPause();
    device_->Advance(w.time().unscaledDeltaTime);
}

void AudioSystem::Update(World&) {
    SyncPause();
}

}  // namespace eng
