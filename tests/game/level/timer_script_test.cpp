// The level timer on its own: the count, the display and the hint glow schedule.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/level/game_manager.h"
#include "game/level/timer_script.h"

namespace {

struct TimerWorld {
    eng::World world;
    eng::GameObject& manager = world.CreateObject("GameManager");
    eng::GameObject& display = world.CreateObject("TimerDisplay");
    eng::GameObject& label = world.CreateObject("TimeText", &display);
    eng::GameObject& hint = world.CreateObject("HintButton");
    eng::GameObject& timer = world.CreateObject("Timer");
    game::TimerScript* script = nullptr;
    eng::Animator* glow = nullptr;

    explicit TimerWorld(int timeToMultiply = 5) {
        manager.AddComponent<game::GameManager>();
        display.SetActive(false);
        glow = &hint.AddComponent<eng::Animator>();
        glow->SetEnabled(false);
        timer.SetActive(false);
        script = &timer.AddComponent<game::TimerScript>();
        script->timeTxt = &label.AddComponent<eng::ui::Text>();
        script->HintBtn = &hint;
        script->timeToMultiply = timeToMultiply;
    }
    // Activates the timer; its Start runs in the next frame, which is returned as time 0.
    double Begin() {
        timer.SetActive(true);
        world.Frame(1.f / 60.f);
        return world.time().time;
    }
};

}  // namespace

// At any frame time, and with frame times that change from frame to frame, the count is the
// whole seconds since the start plus one, shown and handed to the game manager, and it stops
// with game time.
TEST(TimerScript, CountsWholeSecondsFromOneAndFeedsTheController) {
    struct Case {
        const char* name;
        std::vector<float> frames;  // frame times, used in turn
    };
    const Case cases[] = {{"20 fps", {1.f / 20.f}},
                          {"30 fps", {1.f / 30.f}},
                          {"60 fps", {1.f / 60.f}},
                          {"144 fps", {1.f / 144.f}},
                          {"mixed", {1.f / 20.f, 1.f / 144.f, 1.f / 60.f, 1.f / 33.f, 0.1f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerWorld w;
        w.world.StepFrames(30);
        EXPECT_FALSE(w.display.activeSelf());
        const double t0 = w.Begin();
        EXPECT_TRUE(w.display.activeSelf());
        EXPECT_EQ(w.script->time, 1);
        EXPECT_EQ(w.script->timeTxt->text, "1");
        EXPECT_TRUE(game::TimerScript::TmBool);
        size_t i = 0;
        // Sampled part way into each second (never on a boundary, where either count is right).
        for (int second = 1; second < 30; ++second) {
            while (w.world.time().time - t0 < second + 0.5) w.world.Frame(c.frames[i++ % c.frames.size()]);
            ASSERT_LT(w.world.time().time - t0, second + 0.9);
            EXPECT_EQ(w.script->time, second + 1) << "at " << w.world.time().time - t0 << " s";
        }
        EXPECT_EQ(w.script->time, 30);
        EXPECT_EQ(game::GameManager::_instance->time, 30);
        EXPECT_EQ(w.script->timeTxt->text, "30");
        w.world.SetTimeScale(0.f);
        w.world.RunFor(100.0);
        EXPECT_EQ(w.script->time, 30);
    }
}

// Glow windows: from 1 s after the check finds the count at the threshold, for 5 s; the
// threshold doubles with every glow.
TEST(TimerScript, HintGlowsAfterEachDoublingThreshold) {
    struct Case {
        int first;
        std::vector<double> starts;
    };
    // Count c is reached c - 1 s after the start; the check runs every 0.1 s from 2 s on.
    for (const Case& c : {Case{7, {7.0, 14.0, 28.0}}, Case{5, {5.0}}}) {
        SCOPED_TRACE("timeToMultiply " + std::to_string(c.first));
        TimerWorld w(c.first);
        const double t0 = w.Begin();
        std::vector<double> on, off;
        bool was = false;
        while (w.world.time().time - t0 < 40.0) {
            w.world.Frame(1.f / 60.f);
            if (w.glow->enabled() != was) (was ? off : on).push_back(w.world.time().time - t0);
            was = w.glow->enabled();
        }
        ASSERT_GE(on.size(), c.starts.size());
        for (size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_NEAR(on[i], c.starts[i], 0.15) << "glow " << i;
            if (c.first == 7) {
                EXPECT_NEAR(off[i] - on[i], 5.0, 0.05) << "glow " << i;
            }
        }
    }
}

TEST(TimerScript, PauseHoldsTheHintSchedule) {
    TimerWorld w(7);
    const double t0 = w.Begin();
    while (w.world.time().time - t0 < 3.0) w.world.Frame(1.f / 60.f);
    w.world.SetTimeScale(0.f);
    w.world.RunFor(30.0);
    EXPECT_FALSE(w.glow->enabled());
    EXPECT_EQ(w.script->timeToMultiply, 7);
    w.world.SetTimeScale(1.f);
    while (w.world.time().time - t0 < 7.2) w.world.Frame(1.f / 60.f);
    EXPECT_TRUE(w.glow->enabled());
    EXPECT_EQ(w.script->timeToMultiply, 14);
}

// With the default threshold the second glow begins as the first ends (about 10 s in); at any
// frame rate the button glows on through it, from 5 s to 15 s, and then goes dark.
TEST(TimerScript, BackToBackGlowsDoNotDependOnTheFrameRate) {
    for (const float fps : {30.f, 50.f, 60.f, 144.f}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        TimerWorld w;
        const double t0 = w.Begin();
        for (const auto [at, on] : {std::pair{6.0, true}, std::pair{9.9, true}, std::pair{10.1, true},
                                    std::pair{10.5, true}, std::pair{14.5, true}, std::pair{15.5, false}}) {
            while (w.world.time().time - t0 < at) w.world.Frame(1.f / fps);
            EXPECT_EQ(w.glow->enabled(), on) << "at " << at;
        }
    }
}
