#pragma once
// Limiter: the last stage of the sound mix. Voices are summed in floating point (no clipping on
// the way), and the limiter scales the sum so its peaks stay under `ceiling`: when a frame would
// go over, the gain drops at once to what keeps it under; afterwards it comes back towards 1 with
// the `release` time constant. A mix that stays under the ceiling passes through untouched.
#include <cstddef>

namespace eng {

class Limiter {
public:
    explicit Limiter(int sampleRate, float ceiling = 0.95f, float releaseSeconds = 0.2f);

    // Scales `frames` interleaved frames of `channels` samples in place.
    void Process(float* samples, size_t frames, int channels);
    float gain() const { return gain_; }
    float ceiling() const { return ceiling_; }

private:
    float ceiling_;
    float release_;  // share of the way back to 1 per frame
    float gain_ = 1.f;
};

}  // namespace eng
