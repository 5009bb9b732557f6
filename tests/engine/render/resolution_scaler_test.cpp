#include "engine/render/resolution_scaler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

// A frame whose cost is a fixed part plus a part that goes with the pixels drawn (scale squared),
// as under the software renderer; `spike` every 17th frame adds a slow one.
double FrameAt(float scale, double fixedMs, double pixelMs, double spike, int i) {
    return fixedMs + pixelMs * double(scale) * double(scale) + (i % 17 == 0 ? spike : 0.0);
}

TEST(ResolutionScaler, SettlesWhereFramesHoldTheBudgetAndStaysThere) {
    struct Case {
        const char* what;
        double fixedMs, pixelMs, spike;
        float lo, hi;  // where the scale must settle
    };
    for (const Case& c : {
             Case{"fast frames keep the full size", 2.0, 3.0, 0.0, 1.f, 1.f},
             Case{"pixel-bound frames come down to the budget", 1.5, 13.0, 2.0, 0.6f, 0.75f},
             Case{"frames too slow at any size stop at the floor", 20.0, 10.0, 0.0, 0.6f, 0.6f},
         }) {
        ResolutionScaler s;
        float scale = s.scale();
        int changes = 0;
        float last = scale;
        for (int i = 0; i < 3000; ++i) {
            scale = s.Add(FrameAt(scale, c.fixedMs, c.pixelMs, c.spike, i));
            if (i >= 1500 && scale != last) ++changes;
            last = scale;
        }
        EXPECT_GE(scale, c.lo - 1e-4f) << c.what;
        EXPECT_LE(scale, c.hi + 1e-4f) << c.what;
        EXPECT_LE(changes, 2) << c.what << ": the scale keeps changing once settled";
        // the median frame where it settled is within its budget, unless nothing would do
        if (c.fixedMs < s.settings().medianBudgetMs) {
            EXPECT_LE(FrameAt(scale, c.fixedMs, c.pixelMs, 0.0, 1), s.settings().medianBudgetMs) << c.what;
        }
    }
}

TEST(ResolutionScaler, DropsAtOnceAndComesBackAStepAtATime) {
    ResolutionScaler s;
    for (int i = 0; i < s.settings().window; ++i) s.Add(40.0);  // one slow window: straight down
    EXPECT_FLOAT_EQ(s.scale(), s.settings().minScale);
    const float low = s.scale();
    int frames = 0;
    while (s.scale() < 1.f && frames < 10000) {
        const float before = s.scale();
        s.Add(2.0);
        ++frames;
        EXPECT_LE(s.scale() - before, s.settings().step + 1e-4f);
    }
    EXPECT_FLOAT_EQ(s.scale(), 1.f);
    // every step up waits for two quiet windows
    const int steps = static_cast<int>(std::lround((1.f - low) / s.settings().step));
    EXPECT_EQ(frames, steps * s.settings().window * s.settings().raiseAfter);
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
