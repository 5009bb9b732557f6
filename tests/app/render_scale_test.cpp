// The 3D scene's resolution scale: the command line, else the settings' stored choice, with Auto
// holding the frame budget only in real-time runs.
#include <gtest/gtest.h>

#include <string>

#include "app/options.h"
#include "app/window_loop.h"

namespace app {
namespace {

TEST(RenderScaleChoice, CommandLineThenStoredSettingThenAuto) {
    struct Case {
        const char* what;
        // Needed beside the flag's value because 0 means auto: with a stored 0.6, a given 0 yields
        // auto at full scale, while a flag not given leaves the stored value to decide.
        bool given;
        float flag, stored;
        // Matters only once the choice comes down to auto: a fixed-step run then gets a constant
        // 1.0, while a chosen scale such as 0.7 holds in both kinds of run.
        bool fixedStep;
        RenderScaleMode want;
    };
    const Case cases[] = {
        {"nothing chosen: auto", false, 0.f, 0.f, false, {true, 1.f}},
        {"nothing chosen, fixed-step run: full scale", false, 0.f, 0.f, true, {false, 1.f}},
        {"stored 70 %", false, 0.f, 0.7f, false, {false, 0.7f}},
        {"stored 70 %, fixed-step run", false, 0.f, 0.7f, true, {false, 0.7f}},
        {"--render-scale 0.5 over a stored 85 %", true, 0.5f, 0.85f, false, {false, 0.5f}},
        {"--render-scale auto over a stored 60 %", true, 0.f, 0.6f, false, {true, 1.f}},
        {"--render-scale auto over a stored 60 %, fixed-step run", true, 0.f, 0.6f, true, {false, 1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options o;
        o.renderScaleGiven = c.given;
        o.renderScale = c.flag;
        EXPECT_EQ(ChooseRenderScale(o, c.stored, c.fixedStep), c.want);
    }
}

TEST(RenderScaleChoice, TheFlagIsMarkedGiven) {
    for (const char* value : {"auto", "0.6"}) {
        SCOPED_TRACE(value);
        // Named strings rather than literals, since argv takes writable char pointers; they must
        // outlive the parse call.
        std::string arg0 = "prankhouse", flag = "--render-scale", v = value;
        char* argv[] = {arg0.data(), flag.data(), v.data()};
        std::string error;
        const auto o = ParseOptions(3, argv, error);
        ASSERT_TRUE(o) << error;
        EXPECT_TRUE(o->renderScaleGiven);
    }
    // Without the flag the mark must stay false, or the default value would override the player's
    // stored scale in ChooseRenderScale.
    std::string arg0 = "prankhouse";
    char* argv[] = {arg0.data()};
    std::string error;
    const auto o = ParseOptions(1, argv, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->renderScaleGiven);
}

}  // namespace
}  // namespace app
