#include "engine/image/image.h"

#include <fstream>
#include <limits>
#include <system_error>

// The decoder's functions stay private to this file, so another module may embed its own copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

uint32_t Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    if (i + 3 >= rgba.size()) return 0;
    return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) |
           rgba[i + 3];
}

bool DecodeImage(const void* data, std::size_t size, Image& out, std::string& error,
                 const ImageLimits& limits) {
    out = Image{};
    if (!data || size == 0) {
        error = "not an image (no data)";
        return false;
    }
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "image data too large";
        return false;
    }
    const auto* bytes = static_cast<const stbi_uc*>(data);
    const int len = static_cast<int>(size);
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes, len, &w, &h, &comp)) {
        error = "not an image";
        return false;
    }
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
        error = "picture " + std::to_string(w) + "x" + std::to_string(h) + " exceeds " +
                std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight);
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, len, &w, &h, &comp, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = std::string("not an image (") + (why ? why : "cannot decode") + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
        stbi_image_free(pixels);
        error = "picture size changed while decoding";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFile(const std::filesystem::path& file, Image& out, std::string& error,
                   const ImageLimits& limits) {
    out = Image{};
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string();
        return false;
    }
    if (size > (64u << 20)) {
        error = file.string() + " is larger than 64 MiB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buf(static_cast<std::size_t>(size));
    if (!in.read(buf.data(), static_cast<std::streamsize>(buf.size()))) {
        error = "cannot read " + file.string();
        return false;
    }
    if (!DecodeImage(buf.data(), buf.size(), out, error, limits)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace eng
