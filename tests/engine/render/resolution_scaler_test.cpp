#include "engine/render/resolution_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace eng {
namespace {

struct Change {
    int frame;  // the frame whose time brought the change
    float scale;
};

std::string Show(const std::vector<Change>& v) {
    std::string s;
    for (const Change& c : v) s += "(" + std::to_string(c.frame) + ", " + std::to_string(c.scale) + ") ";
    return s.empty() ? "none" : s;
}

// Feeds `frames` frames whose time `ms(scale, frame)` gives, at the scale the scaler chose, and
// returns the changes it made.
std::vector<Change> Feed(ResolutionScaler& s, int frames, const std::function<double(float, int)>& ms) {
    std::vector<Change> out;
    float scale = s.scale();
    for (int i = 0; i < frames; ++i) {
        const float next = s.Add(ms(scale, i));
        if (next != scale) out.push_back({i, next});
        scale = next;
    }
    return out;
}

// Default settings: 30-frame windows, 10 frames left out after a change, budgets 7 ms (median)
// and 13 ms (90th percentile), floor 0.5, a kept drop must be 10% faster, retries after 8, 16,
// 32 windows, a kept lower scale checked again at 1 after 20 windows. A frame of the software
// renderer costs a fixed part plus a part that goes with the pixels (scale squared); drawing
// below 1 adds the stretch over the window.
TEST(ResolutionScaler, KeepsALowerScaleOnlyWhereItMakesFramesFaster) {
    struct Case {
        const char* what;
        std::function<double(float, int)> ms;
        std::vector<Change> expected;
    };
    const std::vector<Case> cases = {
        {"fast frames never leave the full size", [](float, int) { return 3.0; }, {}},
        {"pixel-bound frames come down to the budget and stay",
         [](float s, int) { return 1.5 + 13.0 * s * s; },
         // 14.5 ms: sqrt(7 / 14.5) -> 0.7 (7.87 ms, kept), one step more to 0.65 (6.99 ms, kept);
         // checked again 20 windows on: 1 is slower, back down
         {{29, 0.7f}, {69, 0.65f}, {679, 1.f}, {719, 0.65f}}},
        {"the stretch costs what the smaller picture saves: back, retried ever more rarely",
         [](float s, int) { return s < 1.f ? 13.0 : 12.0; },
         // a trial, back after its window, blocked for 8 windows, again, blocked for 16 ...
         {{29, 0.75f}, {69, 1.f}, {319, 0.75f}, {359, 1.f}, {849, 0.75f}, {889, 1.f}}},
        {"a drop that saves under 10% is not kept",
         [](float s, int) { return s < 1.f ? 28.0 : 30.0; },
         {{29, 0.5f}, {69, 1.f}, {319, 0.5f}, {359, 1.f}, {849, 0.5f}, {889, 1.f}}},
        {"too slow at any size: the floor, since it still helps",
         [](float s, int) { return 20.0 + 20.0 * s * s; },
         {{29, 0.5f}, {639, 1.f}, {679, 0.5f}}},
        {"a lower scale that stops paying is left at its check",
         [](float s, int i) { return s < 1.f ? (i < 300 ? 6.0 : 11.5) : 12.0; },
         // kept at 0.75 (6 ms); from frame 300 it costs 11.5 ms there: drops to 0.6 fail (11.5
         // again, at 339 and 629), and the check at 1 (12 ms: 0.75 is not 10% faster) stays
         {{29, 0.75f}, {339, 0.6f}, {379, 0.75f}, {629, 0.6f}, {669, 0.75f}, {739, 1.f}}},
        {"a slow spell, then fast frames: back up a step per two quiet windows",
         [](float s, int i) { return i < 300 ? 1.5 + 13.0 * s * s : 1.0 + 2.0 * s * s; },
         {{29, 0.7f},
          {69, 0.65f},
          {349, 0.7f},
          {419, 0.75f},
          {489, 0.8f},
          {559, 0.85f},
          {629, 0.9f},
          {699, 0.95f},
          {769, 1.f}}},
    };
    for (const Case& c : cases) {
        ResolutionScaler s;
        const std::vector<Change> got = Feed(s, 900, c.ms);
        bool same = got.size() == c.expected.size();
        for (size_t i = 0; same && i < got.size(); ++i)
            same =
                got[i].frame == c.expected[i].frame && std::abs(got[i].scale - c.expected[i].scale) < 1e-4f;
        EXPECT_TRUE(same) << c.what << "\n  expected " << Show(c.expected) << "\n  got      " << Show(got);
    }
}

TEST(ResolutionScaler, TheSameFramesGiveTheSameScales) {
    // noisy frames on a shared machine: any sequence, replayed, decides the same
    auto noisy = [](float s, int i) { return 2.0 + 9.0 * s * s + 6.0 * std::abs(std::sin(i * 0.37)); };
    ResolutionScaler a, b;
    const std::vector<Change> first = Feed(a, 3000, noisy), second = Feed(b, 3000, noisy);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].frame, second[i].frame);
        EXPECT_EQ(first[i].scale, second[i].scale);
    }
    for (const Change& c : first) {
        EXPECT_GE(c.scale, a.settings().minScale - 1e-4f);
        EXPECT_LE(c.scale, a.settings().maxScale + 1e-4f);
    }
}

TEST(ResolutionScaler, IgnoresBrokenTimes) {
    ResolutionScaler s;
    for (int i = 0; i < 100; ++i) {
        s.Add(std::nan(""));
        s.Add(-5.0);
        s.Add(INFINITY);
    }
    EXPECT_FLOAT_EQ(s.scale(), 1.f);
}

}  // namespace
}  // namespace eng
