/*
 * Applies one gain to all channels of a frame, which keeps their balance, and carries it from
 * frame to frame and from call to call.
 */
#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

Limiter::Limiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(std::clamp(ceiling, 0.01f, 1.f)),
      release_(1.f - std::exp(-1.f / (std::max(releaseSeconds, 1e-3f) *
                                      static_cast<float>(std::max(sampleRate, 1))))) {}

void Limiter::Process(float* samples, size_t frames, int channels) {
    if (!samples || channels <= 0) return;
    const auto ch = static_cast<size_t>(channels);
    for (size_t f = 0; f < frames; ++f) {
        float* s = samples + f * ch;
        float peak = 0.f;
        for (size_t c = 0; c < ch; ++c) peak = std::max(peak, std::abs(s[c]));
        if (!std::isfinite(peak)) {  // a broken voice must not turn the speakers into noise
            std::fill(s, s + ch, 0.f);
            continue;
        }
        gain_ += (1.f - gain_) * release_;
        // Recovery comes first, so this test has the last word: at gain 1 and ceiling 0.95, a peak
        // of 1.9 sets the gain to 0.5 and leaves the frame at 0.95.
        if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
        if (gain_ < 1.f)
            for (size_t c = 0; c < ch; ++c) s[c] *= gain_;
    }
}

}  // namespace eng
