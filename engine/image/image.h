#pragma once
// Decoded pictures as plain RGBA pixels, ready to become a texture or to be compared in tests.
// Decoding accepts PNG, JPEG, BMP and GIF (first frame) and rejects anything else, including
// data that merely starts like an image; sizes are checked before any pixel memory is taken.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;              // pixels
    int height = 0;             // pixels
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom, straight alpha
    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    // The pixel at (x, y) as 0xRRGGBBAA; 0 outside the picture.
    uint32_t Pixel(int x, int y) const;
};

struct ImageLimits {
    int maxWidth = 4096;   // pixels; a wider picture is refused; default 4096
    int maxHeight = 4096;  // pixels; a taller picture is refused; default 4096
};

// Decodes `size` bytes at `data`. Returns false and fills `error` ("not an image",
// "picture 5000x20 exceeds 4096x4096", ...) on failure; `out` is then left empty.
bool DecodeImage(const void* data, std::size_t size, Image& out, std::string& error,
                 const ImageLimits& limits = {});
// Reads and decodes a file (at most 64 MiB).
bool LoadImageFile(const std::filesystem::path& file, Image& out, std::string& error,
                   const ImageLimits& limits = {});

}  // namespace eng
