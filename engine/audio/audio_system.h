#pragma once
// The audio system: owns the device, applies the world's global audio pause every frame (at
// Update, and at once on Play), and advances the null device's clock by unscaled time.
#include <memory>
#include <string_view>

#include "engine/audio/audio_device.h"
#include "engine/core/world.h"

namespace eng {

class AudioSystem : public System {
public:
    // Registers itself as the world's AudioSystem service. nullptr device: the null device.
    AudioSystem(World& world, std::unique_ptr<AudioDevice> device = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Starts `clip` (0 when unknown, logged once per name, or when nothing can play).
    uint32_t Play(const AudioClip& clip, float volume, bool loop);
    void Stop(uint32_t voice) { device_->Stop(voice); }
    bool IsPlaying(uint32_t voice) const { return voice && device_->IsPlaying(voice); }
    void SetVolume(uint32_t voice, float v) { device_->SetVolume(voice, v); }
    AudioDevice& device() { return *device_; }
    bool paused() const { return paused_; }

    void FrameBegin(World& w) override;
    void Update(World& w) override;

private:
    void SyncPause();
    World& world_;
    std::unique_ptr<AudioDevice> device_;
    bool paused_ = false;
};

}  // namespace eng
