#pragma once
// The 64-bit FNV-1a hash behind the navigation cache: the key of a set of walkable triangles and
// the check of a cache file's payload.
#include <cstddef>
#include <cstdint>

namespace eng {

inline constexpr uint64_t kFnvOffset = 14695981039346656037ull;
inline constexpr uint64_t kFnvPrime = 1099511628211ull;

// Folds the `n` bytes at `data` into `h` (start from kFnvOffset).
inline uint64_t Fnv1a(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= kFnvPrime;
    }
    return h;
}

}  // namespace eng
