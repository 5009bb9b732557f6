#pragma once
// The audio system: owns the device, applies the world's global audio pause every frame (at
// Update, and at once on Play), and advances the null device's clock by unscaled time.
//
// The player's volumes (SetGains) scale every voice: its own volume times the master gain times
// the music gain (clips whose name starts with "music") or the effects gain (every other clip).
// A change reaches the voices already playing at once, so a looping tune follows the settings.
//
// With PH_SOUND_TRACE set in the environment every started clip is logged with its name and the
// world's unscaled time, and the device's output frame it begins at when the device has one
// (tools/audio/levels.py places each cue in a recording of the output by it).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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
    // The voice's own volume (the gains still apply).
    void SetVolume(uint32_t voice, float v);
    AudioDevice& device() { return *device_; }
    bool paused() const { return paused_; }

    // The player's volumes, each 0..1 (clamped; default 1).
    void SetGains(float master, float music, float effects);
    // The factor a clip of this name plays at now.
    float Gain(std::string_view clipName) const;

    void FrameBegin(World& w) override;
    void Update(World& w) override;

private:
    void SyncPause();
    struct Voice {
        float volume;  // its own, before the gains
        bool music;
    };
    World& world_;
    std::unique_ptr<AudioDevice> device_;
    bool paused_ = false;
    bool trace_ = false;
    float master_ = 1.f, music_ = 1.f, effects_ = 1.f;
    // Voices started here that may still play (the finished ones are dropped at Update).
    std::unordered_map<uint32_t, Voice> voices_;
};

}  // namespace eng
