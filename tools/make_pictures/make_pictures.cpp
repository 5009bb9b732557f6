// Draws the UI's drawn pictures (the alert arrow, the buttons' shine) as 128x128 PNGs from
// signed-distance shapes (antialiased, with a dark outline). The inventory pictures of the
// pickable props are not drawn here: tools/model_shot/inventory_pictures.sh renders them from the
// props' own models.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/image_io.h"

namespace {

constexpr int kSize = 128;

struct Color {
    float r, g, b, a = 1.f;
};

// A shape: signed distance in picture units (0..1 across), negative inside.
using Sdf = std::function<float(float, float)>;

// A convex polygon (counter-clockwise or clockwise), by its edges' half-planes.
Sdf Polygon(std::vector<std::pair<float, float>> pts) {
    return [pts](float x, float y) {
        float d = -1e9f;
        const size_t n = pts.size();
        float area = 0.f;
        for (size_t i = 0; i < n; ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % n];
            area += a.first * b.second - b.first * a.second;
        }
        const float s = area > 0.f ? 1.f : -1.f;
        for (size_t i = 0; i < n; ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % n];
            const float ex = b.first - a.first, ey = b.second - a.second;
            const float len = std::hypot(ex, ey);
            d = std::max(d, s * ((x - a.first) * ey - (y - a.second) * ex) / len);
        }
        return d;
    };
}
Sdf Minus(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

class Canvas {
public:
    Canvas() : px_(kSize * kSize * 4, 0) {}
    // Paints `s` in `c`, first a dark outline `outline` wide (0: none).
    void Fill(const Sdf& s, Color c, float outline = 0.012f) {
        if (outline > 0.f)
            Paint([&](float x, float y) { return s(x, y) - outline; }, {0.12f, 0.1f, 0.1f, c.a});
        Paint(s, c);
    }
    const std::vector<uint8_t>& pixels() const { return px_; }
    bool Save(const std::string& path) {
        std::string err;
        if (!eng::WritePng(path, kSize, kSize, px_, err)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), err.c_str());
            return false;
        }
        return true;
    }

private:
    void Paint(const Sdf& s, Color c) {
        const float pxw = 1.f / kSize;
        for (int j = 0; j < kSize; ++j)
            for (int i = 0; i < kSize; ++i) {
                const float x = (i + 0.5f) * pxw, y = (j + 0.5f) * pxw;
                const float cover = std::clamp(0.5f - s(x, y) / pxw, 0.f, 1.f) * c.a;
                if (cover <= 0.f) continue;
                uint8_t* p = &px_[(static_cast<size_t>(j) * kSize + i) * 4];
                const float da = p[3] / 255.f;
                const float oa = cover + da * (1.f - cover);
                auto mix = [&](uint8_t d, float v) {
                    const float dv = d / 255.f;
                    return static_cast<uint8_t>(
                        std::lround(255.f * (v * cover + dv * da * (1.f - cover)) / std::max(oa, 1e-6f)));
                };
                p[0] = mix(p[0], c.r);
                p[1] = mix(p[1], c.g);
                p[2] = mix(p[2], c.b);
                p[3] = static_cast<uint8_t>(std::lround(oa * 255.f));
            }
    }
    std::vector<uint8_t> px_;
};

// y grows downwards (picture rows top to bottom).
// White, so the scene tints it: points up, the way a screen-edge indicator turns it.
void AlertArrow(Canvas& c) {
    c.Fill(Minus(Polygon({{0.5f, 0.08f}, {0.9f, 0.84f}, {0.1f, 0.84f}}),
                 Polygon({{0.5f, 0.56f}, {0.98f, 0.98f}, {0.02f, 0.98f}})),
           {1.f, 1.f, 1.f}, 0.03f);
}

// The shine swept across the buttons that offer a reward: a slanted light band and a thin one
// beside it on a transparent picture (its edges stay clear, so a shifted picture shows nothing
// beyond them).
void Shine(Canvas& c) {
    c.Fill(Polygon({{0.38f, 1.f}, {0.54f, 1.f}, {0.66f, 0.f}, {0.50f, 0.f}}), {1.f, 1.f, 1.f, 0.55f}, 0.f);
    c.Fill(Polygon({{0.58f, 1.f}, {0.62f, 1.f}, {0.74f, 0.f}, {0.70f, 0.f}}), {1.f, 1.f, 1.f, 0.4f}, 0.f);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "assets/pictures";
    struct Picture {
        const char* name;
        void (*draw)(Canvas&);
    };
    const Picture pictures[] = {
        {"alert_arrow", AlertArrow},
        {"shine", Shine},
    };
    // --sheet FILE: also writes all pictures side by side on grey, to look at them at once.
    std::string sheet;
    if (argc > 3 && std::string(argv[2]) == "--sheet") sheet = argv[3];
    constexpr int kCols = 2, kRows = 1;
    std::vector<uint8_t> grid(static_cast<size_t>(kCols * kSize) * kRows * kSize * 4, 128);
    int failed = 0, index = 0;
    for (const Picture& p : pictures) {
        Canvas c;
        p.draw(c);
        const int gx = (index % kCols) * kSize, gy = (index / kCols) * kSize;
        ++index;
        for (int j = 0; j < kSize; ++j)
            for (int i = 0; i < kSize; ++i) {
                const uint8_t* src = &c.pixels()[(static_cast<size_t>(j) * kSize + i) * 4];
                uint8_t* dst = &grid[(static_cast<size_t>(gy + j) * kCols * kSize + gx + i) * 4];
                const float a = src[3] / 255.f;
                for (int k = 0; k < 3; ++k) dst[k] = static_cast<uint8_t>(src[k] * a + dst[k] * (1.f - a));
                dst[3] = 255;
            }
        const std::string path = dir + "/" + p.name + ".png";
        if (c.Save(path))
            std::printf("%s\n", path.c_str());
        else
            ++failed;
    }
    std::string err;
    if (!sheet.empty() && !eng::WritePng(sheet, kCols * kSize, kRows * kSize, grid, err)) {
        std::fprintf(stderr, "%s: %s\n", sheet.c_str(), err.c_str());
        ++failed;
    }
    return failed ? 1 : 0;
}
