#pragma once
// Encodes small RGBA pictures as PNG for tests (thumbnails served by a test server).
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A w x h picture filled with `rgba` (0xRRGGBBAA), as PNG bytes.
std::string SolidPng(int w, int h, uint32_t rgba);

}  // namespace test
