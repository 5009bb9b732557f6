/*
 * Saves and loads RGBA8 images through the stb libraries and measures how far two images differ.
 * Reading and writing report failure by returning false with a message that names the path.
 */
#include "engine/render/image_io.h"

#include <cstdlib>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace eng {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    // A buffer larger than needed is accepted and its tail ignored. The casts come before the
    // multiplication so that large sizes do not overflow int.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no image to write to '" + path + "'";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Image& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the size used below is
    // right for grey or RGB files too.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "cannot read '" + path + "': " + (why ? why : "unknown error");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

// Alpha is ignored. Images that are empty or differ in size return with zero differences, so
// callers must look at `sameSize` first. With two pixels where one differs by 30 in red only, the
// mean is 30 / 6 = 5, the maximum 30 and the fraction over 24 is 0.5.
ImageDiff CompareImages(const Image& a, const Image& b, int threshold) {
    ImageDiff d;
    d.sameSize =
        a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size() && !a.rgba.empty();
    if (!d.sameSize) return d;
    const size_t n = a.rgba.size() / 4;
    uint64_t sum = 0;
    size_t over = 0;
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int diff =
                std::abs(static_cast<int>(a.rgba[i * 4 + c]) - static_cast<int>(b.rgba[i * 4 + c]));
            sum += static_cast<uint64_t>(diff);
            if (diff > worst) worst = diff;
        }
        if (worst > d.maxAbs) d.maxAbs = worst;
        if (worst > threshold) ++over;
    }
    d.meanAbs = static_cast<double>(sum) / static_cast<double>(n * 3);
    d.fractionOver = static_cast<double>(over) / static_cast<double>(n);
    return d;
}

}  // namespace eng
