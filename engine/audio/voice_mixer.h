#pragma once
// VoiceMixer: the game's own sound mix, for the SDL sound device (mixer_audio_device.h) and tests.
// Voices (mono clips at any sample rate) are summed in floating point at the output rate, each
// at its volume and the same in every output channel; the Limiter then keeps the sum under full
// scale (so cues that overlap, say a thief's reactions and the win fanfare, never clip), and the
// result is written as signed 16-bit. The clips are read where they are: no converted copies.
//
// Not thread-safe: the device calls it under its audio lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/limiter.h"

namespace eng {

class VoiceMixer {
public:
    static constexpr size_t kMaxVoices = 32;

    VoiceMixer(int outputRate, int channels);

    // Starts a voice (volume 0..1); 0 when the clip is empty or every voice is busy.
    uint32_t Play(std::shared_ptr<const AudioSamples> s, float volume, bool loop);
    void Stop(uint32_t voice);
    void SetVolume(uint32_t voice, float volume);
    bool IsPlaying(uint32_t voice) const;
    // Paused, the mix is silent and every voice holds its place (new ones wait too).
    void SetPaused(bool paused) { paused_ = paused; }
    size_t voices() const { return voices_.size(); }

    // `frames` frames of interleaved output; finished one-shot voices are dropped.
    void Mix(int16_t* out, size_t frames);
    // The same, before the conversion to 16 bits (samples in -1..1 after the limiter).
    void MixFloat(float* out, size_t frames);
    const Limiter& limiter() const { return limiter_; }
    // Output frames mixed so far (paused ones too): where a voice started now begins.
    uint64_t framesMixed() const { return framesMixed_; }

private:
    struct Voice {
        uint32_t id;
        std::shared_ptr<const AudioSamples> samples;
        double position;  // in the clip's samples
        double step;      // clip samples per output frame
        float volume;
        bool loop;
    };
    int rate_;
    int channels_;
    bool paused_ = false;
    uint64_t framesMixed_ = 0;
    uint32_t next_ = 1;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;  // the mono sum
    std::vector<float> mixed_;    // the output before 16 bits
    Limiter limiter_;
};

}  // namespace eng
