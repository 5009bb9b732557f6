/*
 * Turns 16-bit clips into interleaved output, one block at a time. Play adds a voice with the step
 * it takes through its clip per output frame, and MixFloat moves each voice on from where the
 * previous block left it, so successive blocks join up. Mix runs MixFloat and then converts the
 * result to integers.
 */
#include "engine/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

VoiceMixer::VoiceMixer(int outputRate, int channels)
    : rate_(std::max(outputRate, 1)), channels_(std::max(channels, 1)), limiter_(rate_) {
    voices_.reserve(kMaxVoices);
}

uint32_t VoiceMixer::Play(std::shared_ptr<const AudioSamples> s, float volume, bool loop) {
    if (!s || s->pcm.empty() || s->sampleRate <= 0 || voices_.size() >= kMaxVoices) return 0;
    const uint32_t id = next_++;
    // 0 is Play's failure value, so the counter skips it when it wraps round.
    if (next_ == 0) next_ = 1;
    // A 22050 Hz clip on a 44100 Hz output gets step 0.5, so each sample spans two frames. The
    // constructor keeps rate_ at 1 or more, so the division is defined.
    const double step = double(s->sampleRate) / double(rate_);
    voices_.push_back({id, std::move(s), 0.0, step, std::clamp(volume, 0.f, 1.f), loop});
    return id;
}

void VoiceMixer::Stop(uint32_t voice) {
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void VoiceMixer::SetVolume(uint32_t voice, float volume) {
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = std::clamp(volume, 0.f, 1.f);
}

bool VoiceMixer::IsPlaying(uint32_t voice) const {
    return voice != 0 &&
           std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

void VoiceMixer::MixFloat(float* out, size_t frames) {
    const auto ch = static_cast<size_t>(channels_);
    std::fill(out, out + frames * ch, 0.f);
    framesMixed_ += frames;
    if (paused_) return;
    scratch_.assign(frames, 0.f);
    for (Voice& v : voices_) {
        const std::vector<int16_t>& pcm = v.samples->pcm;
        const double n = double(pcm.size());
        const float gain = v.volume / 32768.f;
        for (size_t f = 0; f < frames; ++f) {
            if (v.position >= n) {
                if (!v.loop) break;
                // Keeps the overshoot instead of restarting at 0: position 100.5 in a 100-sample
                // loop goes on at 0.5, so the loop stays in time.
                v.position = std::fmod(v.position, n);
            }
            const auto i = static_cast<size_t>(v.position);
            float s = float(pcm[i]);
            if (v.step != 1.0) {  // linear between this sample and the next (the first, looping)
                const size_t j = i + 1 < pcm.size() ? i + 1 : (v.loop ? 0 : i);
                const float t = float(v.position - double(i));
                // At position 10.25, t is 0.25, which gives three parts of sample 10 to one part
                // of sample 11.
                s += (float(pcm[j]) - s) * t;
            }
            scratch_[f] += s * gain;
            v.position += v.step;
        }
    }
    // A one-shot that ends exactly with this block is dropped here, so IsPlaying turns false
    // without waiting for the next mix.
    std::erase_if(voices_,
                  [](const Voice& v) { return !v.loop && v.position >= double(v.samples->pcm.size()); });
    limiter_.Process(scratch_.data(), frames, 1);
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < ch; ++c) out[f * ch + c] = scratch_[f];
}

void VoiceMixer::Mix(int16_t* out, size_t frames) {
    const size_t n = frames * static_cast<size_t>(channels_);
    mixed_.resize(n);
    MixFloat(mixed_.data(), frames);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mixed_[i], -1.f, 1.f) * 32767.f));
}

}  // namespace eng
