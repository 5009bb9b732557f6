#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The engine's integer random range. Seedable so headless runs and tests repeat exactly.
class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);

private:
    std::mt19937_64 gen_;
};

}  // namespace eng
