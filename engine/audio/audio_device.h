#pragma once
// The sound device behind the audio system: the SDL device (mixer_audio_device.h), or the
// null device (headless, and the mute fallback when no device opens). Voices are numbered by the
// device; 0 is no voice.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace eng {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts a voice. volume 0..1. Returns 0 when nothing can play.
    virtual uint32_t Play(const std::shared_ptr<const AudioSamples>& s, float volume, bool loop) = 0;
    virtual void Stop(uint32_t voice) = 0;
    virtual void SetVolume(uint32_t voice, float volume) = 0;
    virtual bool IsPlaying(uint32_t voice) const = 0;
    // Pauses or resumes every voice (the global audio pause).
    virtual void SetPaused(bool paused) = 0;
    // Advances the device's own clock (the null device plays in this virtual time).
    virtual void Advance(double /*seconds*/) {}
    // Whether sound reaches a speaker (false for the null device and the mute fallback).
    virtual bool audible() const = 0;
    // The output frame a voice started now begins at: the frames the device has played since it
    // opened (silence and paused time included). -1 when the device has no output of its own.
    virtual int64_t outputFrame() const { return -1; }
};

// Plays nothing but keeps time: a voice plays for its clip's length of unpaused Advance time
// (looping voices until stopped). Used headless and as the mute fallback.
std::unique_ptr<AudioDevice> MakeNullAudioDevice();

}  // namespace eng
