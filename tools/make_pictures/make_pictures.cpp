// Draws the inventory picture of every pickable object as a 128x128 PNG, from signed-distance
// shapes (antialiased, with a dark outline). The file name is the object's scene-object name,
// which is also the sprite name the object registry matches.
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

Sdf Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf Ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
        return (k - 1.f) * std::min(rx, ry);
    };
}
Sdf Box(float cx, float cy, float hx, float hy, float round = 0.f) {
    return [=](float x, float y) {
        const float qx = std::abs(x - cx) - hx + round, qy = std::abs(y - cy) - hy + round;
        return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - round;
    };
}
Sdf Segment(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.f, 1.f);
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}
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
Sdf Union(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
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
void Firecracker(Canvas& c) {
    c.Fill(Segment(0.5f, 0.2f, 0.58f, 0.1f, 0.015f), {0.45f, 0.35f, 0.2f});
    c.Fill(Circle(0.6f, 0.08f, 0.05f), {1.f, 0.8f, 0.2f}, 0.f);
    c.Fill(Box(0.5f, 0.58f, 0.14f, 0.36f, 0.04f), {0.85f, 0.12f, 0.1f});
    c.Fill(Box(0.5f, 0.35f, 0.14f, 0.03f), {0.98f, 0.85f, 0.3f}, 0.f);
    c.Fill(Box(0.5f, 0.8f, 0.14f, 0.03f), {0.98f, 0.85f, 0.3f}, 0.f);
}
void Saw(Canvas& c) {
    std::vector<std::pair<float, float>> blade = {
        {0.38f, 0.3f}, {0.95f, 0.52f}, {0.95f, 0.66f}, {0.38f, 0.62f}};
    c.Fill(Polygon(blade), {0.78f, 0.8f, 0.84f});
    for (int k = 0; k < 7; ++k) {
        const float x = 0.42f + k * 0.075f;
        c.Fill(Polygon({{x, 0.62f + 0.0f}, {x + 0.075f, 0.63f}, {x + 0.04f, 0.7f}}), {0.65f, 0.67f, 0.7f},
               0.006f);
    }
    c.Fill(Minus(Box(0.25f, 0.46f, 0.16f, 0.2f, 0.07f), Box(0.25f, 0.46f, 0.07f, 0.09f, 0.03f)),
           {0.6f, 0.36f, 0.16f});
}
void Bucket(Canvas& c) {
    c.Fill(Minus(Circle(0.5f, 0.42f, 0.33f), Circle(0.5f, 0.42f, 0.29f)), {0.4f, 0.4f, 0.45f});
    c.Fill(Polygon({{0.2f, 0.38f}, {0.8f, 0.38f}, {0.7f, 0.9f}, {0.3f, 0.9f}}), {0.2f, 0.5f, 0.9f});
    c.Fill(Ellipse(0.5f, 0.38f, 0.3f, 0.06f), {0.12f, 0.3f, 0.6f});
}
void Fireworks(Canvas& c) {
    c.Fill(Segment(0.5f, 0.6f, 0.5f, 0.95f, 0.015f), {0.55f, 0.4f, 0.25f});
    c.Fill(Box(0.5f, 0.48f, 0.1f, 0.22f, 0.02f), {0.2f, 0.35f, 0.85f});
    c.Fill(Polygon({{0.38f, 0.27f}, {0.62f, 0.27f}, {0.5f, 0.08f}}), {0.9f, 0.2f, 0.2f});
    c.Fill(Box(0.5f, 0.48f, 0.1f, 0.025f), {1.f, 0.85f, 0.2f}, 0.f);
    c.Fill(Polygon({{0.4f, 0.62f}, {0.3f, 0.74f}, {0.4f, 0.7f}}), {0.9f, 0.2f, 0.2f}, 0.006f);
    c.Fill(Polygon({{0.6f, 0.62f}, {0.7f, 0.74f}, {0.6f, 0.7f}}), {0.9f, 0.2f, 0.2f}, 0.006f);
}
void Marbles(Canvas& c) {
    struct M {
        float x, y, r;
        Color col;
    };
    for (const M& m :
         {M{0.32f, 0.62f, 0.17f, {0.2f, 0.6f, 0.95f}}, M{0.66f, 0.66f, 0.16f, {0.95f, 0.3f, 0.3f}},
          M{0.5f, 0.34f, 0.16f, {0.3f, 0.85f, 0.4f}}}) {
        c.Fill(Circle(m.x, m.y, m.r), m.col);
        c.Fill(Ellipse(m.x - m.r * 0.35f, m.y - m.r * 0.4f, m.r * 0.3f, m.r * 0.18f), {1.f, 1.f, 1.f, 0.8f},
               0.f);
    }
}
void Glue(Canvas& c) {
    c.Fill(Polygon({{0.44f, 0.2f}, {0.56f, 0.2f}, {0.52f, 0.06f}, {0.48f, 0.06f}}), {0.95f, 0.55f, 0.1f});
    c.Fill(Box(0.5f, 0.25f, 0.12f, 0.05f, 0.01f), {0.95f, 0.55f, 0.1f});
    c.Fill(Box(0.5f, 0.6f, 0.2f, 0.3f, 0.06f), {0.96f, 0.96f, 0.94f});
    c.Fill(Box(0.5f, 0.62f, 0.2f, 0.1f), {0.9f, 0.25f, 0.2f}, 0.f);
}
void ToyMouse(Canvas& c) {
    c.Fill(Segment(0.82f, 0.66f, 0.94f, 0.5f, 0.012f), {0.85f, 0.55f, 0.6f}, 0.006f);
    c.Fill(Ellipse(0.52f, 0.62f, 0.32f, 0.2f), {0.62f, 0.62f, 0.66f});
    c.Fill(Circle(0.3f, 0.42f, 0.1f), {0.62f, 0.62f, 0.66f});
    c.Fill(Circle(0.3f, 0.42f, 0.055f), {0.95f, 0.7f, 0.75f}, 0.f);
    c.Fill(Circle(0.22f, 0.6f, 0.025f), {0.1f, 0.1f, 0.1f}, 0.f);
    c.Fill(Circle(0.12f, 0.66f, 0.03f), {0.95f, 0.5f, 0.6f}, 0.006f);
    c.Fill(Box(0.5f, 0.83f, 0.06f, 0.02f), {0.8f, 0.7f, 0.2f}, 0.006f);  // the wind-up key's base
}
void Banana(Canvas& c) {
    c.Fill(Minus(Circle(0.5f, 0.34f, 0.42f), Circle(0.42f, 0.2f, 0.42f)), {0.98f, 0.85f, 0.2f});
    c.Fill(Box(0.89f, 0.4f, 0.03f, 0.05f, 0.01f), {0.45f, 0.32f, 0.15f}, 0.006f);
}
void Battery(Canvas& c) {
    c.Fill(Box(0.5f, 0.13f, 0.08f, 0.05f, 0.01f), {0.7f, 0.7f, 0.72f});
    c.Fill(Box(0.5f, 0.56f, 0.2f, 0.38f, 0.04f), {0.15f, 0.15f, 0.17f});
    c.Fill(Box(0.5f, 0.7f, 0.2f, 0.24f), {0.3f, 0.8f, 0.35f}, 0.f);
    c.Fill(Union(Box(0.5f, 0.36f, 0.07f, 0.018f), Box(0.5f, 0.36f, 0.018f, 0.07f)), {0.95f, 0.95f, 0.95f},
           0.f);
}
void SoapBottle(Canvas& c) {
    c.Fill(Segment(0.5f, 0.12f, 0.68f, 0.12f, 0.025f), {0.95f, 0.95f, 0.95f});
    c.Fill(Box(0.5f, 0.22f, 0.04f, 0.1f), {0.95f, 0.95f, 0.95f});
    c.Fill(Box(0.5f, 0.6f, 0.22f, 0.3f, 0.08f), {0.55f, 0.85f, 0.95f, 0.95f});
    c.Fill(Box(0.5f, 0.62f, 0.14f, 0.1f, 0.03f), {1.f, 1.f, 1.f}, 0.f);
    c.Fill(Circle(0.47f, 0.6f, 0.03f), {0.55f, 0.85f, 0.95f}, 0.006f);
    c.Fill(Circle(0.55f, 0.65f, 0.02f), {0.55f, 0.85f, 0.95f}, 0.006f);
}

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
        {"Firecracker", Firecracker}, {"Saw", Saw},
        {"Bucket", Bucket},           {"Fireworks", Fireworks},
        {"Marbles", Marbles},         {"Glue", Glue},
        {"Toy mouse", ToyMouse},      {"Banana", Banana},
        {"Battery", Battery},         {"Soap bottle", SoapBottle},
        {"alert_arrow", AlertArrow},  {"shine", Shine},
    };
    // --sheet FILE: also writes all pictures side by side on grey, to look at them at once.
    std::string sheet;
    if (argc > 3 && std::string(argv[2]) == "--sheet") sheet = argv[3];
    constexpr int kCols = 5, kRows = 3;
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
