#pragma once
// PNG files for screenshots and golden images, and an image comparison for tests, on the
// engine's one picture type (engine/image).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/image.h"  // eng::Image, the one picture type

namespace eng {

// Writes RGBA8 rows (top to bottom) as PNG. False (and `error`) on failure; never throws.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);
bool ReadPng(const std::string& path, Image& out, std::string& error);

struct ImageDiff {
    bool sameSize = false;
    double meanAbs = 0.0;       // mean absolute channel difference, 0..255 (RGB only)
    int maxAbs = 0;             // largest channel difference
    double fractionOver = 0.0;  // fraction of pixels with a channel differing by more than `threshold`
};
ImageDiff CompareImages(const Image& a, const Image& b, int threshold = 24);

}  // namespace eng
