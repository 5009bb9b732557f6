/*
 * Makes CPU-side RGBA8 textures, either decoded from an image file or computed as checker and
 * plank patterns. The generators work out one packed colour per pixel, darken or lighten it, write
 * it as four bytes and hand the buffer to FromPixels. Equal arguments give equal pixels, as the
 * plank randomness comes only from the seed.
 */
#include "engine/render/texture.h"

#include <cmath>
#include <cstring>

#include <stb/stb_image.h>

namespace eng {

namespace {
// Colours are packed with red in the top byte: 0xFF000080 is half-transparent red.
void Put(std::vector<uint8_t>& px, size_t i, uint32_t rgba) {
    px[i * 4 + 0] = static_cast<uint8_t>(rgba >> 24);
    px[i * 4 + 1] = static_cast<uint8_t>(rgba >> 16);
    px[i * 4 + 2] = static_cast<uint8_t>(rgba >> 8);
    px[i * 4 + 3] = static_cast<uint8_t>(rgba);
}
// Scales red, green and blue and keeps alpha. The clamp matters because plank factors can exceed
// 1, and a channel over 255 would spill into its neighbour.
uint32_t Shade(uint32_t rgba, float f) {
    auto ch = [&](int shift) {
        float v = static_cast<float>((rgba >> shift) & 0xff) * f;
        v = v < 0.f ? 0.f : (v > 255.f ? 255.f : v);
        return static_cast<uint32_t>(v) << shift;
    };
    return ch(24) | ch(16) | ch(8) | (rgba & 0xff);
}
}  // namespace

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The final 4 forces four channels whatever the file holds, which the size computed below
    // depends on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "cannot read image '" + path + "': " + (why ? why : "unknown error");
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    t->name = path;
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<uint8_t> rgba, std::string name) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels = std::move(rgba);
    // A short buffer is filled up with opaque white and a long one is cut, so the pixel count
    // always matches the dimensions.
    t->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    t->name = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, uint32_t a, uint32_t b) {
    if (cells < 1) cells = 1;
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    const int cell = size / cells > 0 ? size / cells : 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool odd = ((x / cell) + (y / cell)) % 2 != 0;
            // a thin grout line at every cell edge
            const bool grout = (x % cell) == 0 || (y % cell) == 0;
            uint32_t c = odd ? b : a;
            if (grout) c = Shade(c, 0.8f);
            Put(px, static_cast<size_t>(y * size + x), c);
        }
    return FromPixels(size, size, std::move(px), "checker");
}

std::shared_ptr<Texture> Texture::Planks(int size, uint32_t rgba, int boards, uint32_t seed) {
    if (boards < 1) boards = 1;
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    uint32_t s = seed * 2654435761u + 1u;
    auto rnd = [&] {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value from 0 up to but not including 1.
        return static_cast<float>(s >> 8) / 16777216.f;
    };
    const int bh = size / boards > 0 ? size / boards : 1;
    std::vector<float> tone(static_cast<size_t>(boards) * 4), joint(static_cast<size_t>(boards));
    for (auto& t : tone) t = 0.85f + 0.25f * rnd();
    for (auto& j : joint) j = rnd();
    for (int y = 0; y < size; ++y) {
        const int board = y / bh;
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(size);
            // Each board is split once: with joint 0.3, segment 1 begins at fx = 0.7, where the
            // dark line below is drawn.
            const int seg = (fx + joint[static_cast<size_t>(board % boards)]) >= 1.f ? 1 : 0;
            // When size is not a multiple of boards, the leftover rows count as extra boards,
            // always fewer than `boards`, so four tones per board suffice.
            float f = tone[static_cast<size_t>((board * 2 + seg) % (boards * 4))];
            const float grain =
                0.06f * std::sin((static_cast<float>(y) * 0.9f +
                                  std::sin(static_cast<float>(x) * 0.05f + static_cast<float>(board)) * 3.f));
            f += grain;
            if (y % bh == 0) f *= 0.6f;
            if (std::abs(fx + joint[static_cast<size_t>(board % boards)] - 1.f) < 0.004f) f *= 0.6f;
            Put(px, static_cast<size_t>(y * size + x), Shade(rgba, f));
        }
    }
    return FromPixels(size, size, std::move(px), "planks");
}

}  // namespace eng
