// The splash scene's timed change to the menu, and the loading screen's background load: held
// activation, the slider following the progress, the single fade at 0.9.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/scene_manager.h"
#include "engine/ui/slider.h"
#include "game/frontend/loading_scene.h"
#include "tests/game/frontend/frontend_world.h"

using fetest::FrontendWorld;

TEST(SplashScene, ReachesTheMainMenuFiveSecondsAfterItStarts) {
    FrontendWorld w;
    ASSERT_TRUE(w.Load("Splash")) << w.error();
    w.Frame();  // the splash's first frame: its Start ran
    const double t0 = w.world.time().time;
    while (w.world.time().time - t0 < 5.0 - 1e-6) {
        EXPECT_FALSE(w.fader().fadingOut()) << "at " << w.world.time().time - t0;
        w.Frame();
    }
    w.Frame();
    EXPECT_TRUE(w.fader().fadingOut());
    EXPECT_EQ(w.fader().target(), "MainMenu");
    ASSERT_TRUE(w.RunUntilScene("MainMenu", 1.0));
    EXPECT_NE(w.At("Menu"), nullptr);
    EXPECT_NE(w.At("AdsManager"), nullptr);  // the splash's ad manager stays for the run
}

namespace {

// A scene whose preparation reports half its work and then waits for the test.
class GatedSource final : public eng::SceneSource {
public:
    std::atomic<bool> release{false};
    std::atomic<bool> fail{false};
    std::atomic<int> prepares{0};

    bool Has(const std::string& name) const override { return name == "Gated"; }
    std::unique_ptr<eng::PreparedScene> Prepare(const std::string&,
                                                const std::function<void(float)>& progress,
                                                std::string& error) override {
        ++prepares;
        progress(0.5f);
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (fail) {
            error = "Gated.json: broken";
            return nullptr;
        }
        struct Scene final : eng::PreparedScene {
            void Instantiate(eng::World& w) override { w.CreateObject("LevelRoot"); }
        };
        return std::make_unique<Scene>();
    }
};

struct LoadingFixture {
    FrontendWorld w;
    GatedSource gate;
    eng::ui::Slider* slider = nullptr;
    game::LoadingScene* loader = nullptr;

    LoadingFixture() {
        w.world.scenes().AddSource(gate);
        w.world.scenes().RegisterBuilder("MainMenu", [](eng::World& world) { world.CreateObject("Menu"); });
        w.world.scenes().RegisterBuilder("TestLoad", [this](eng::World& world) {
            eng::GameObject& o = world.CreateObject("Loader");
            slider = &o.AddComponent<eng::ui::Slider>();
            slider->maxValue = 9.f;
            loader = &o.AddComponent<game::LoadingScene>();
            loader->NextSceneName = "Gated";
            loader->SliderLoading = slider;
        });
    }
    ~LoadingFixture() { gate.release = true; }  // never leave a worker waiting

    // Runs frames until the slider shows `value` (the worker runs at its own pace).
    bool RunUntilSlider(float value, double limit = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (std::chrono::steady_clock::now() < end) {
            w.Frame();
            if (std::abs(slider->value() - value) < 1e-4f) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

}  // namespace

TEST(LoadingScene, SliderFollowsTheBackgroundLoadAndTheFadeStartsAtNinetyPercent) {
    LoadingFixture f;
    f.w.world.SetTimeScale(0.f);  // as a won level leaves it
    ASSERT_TRUE(f.w.Load("TestLoad"));
    f.w.Frame();
    EXPECT_FLOAT_EQ(f.w.world.time().timeScale, 1.f);

    // Shown for 1 s and one frame before the load starts.
    f.w.Run(1.0 - 2 * FrontendWorld::kFrame);
    EXPECT_EQ(f.loader->operation(), nullptr);
    EXPECT_EQ(f.gate.prepares.load(), 0);
    f.w.Run(3 * FrontendWorld::kFrame);
    ASSERT_NE(f.loader->operation(), nullptr);

    ASSERT_TRUE(f.RunUntilSlider(4.5f)) << "slider at " << f.slider->value();
    EXPECT_FLOAT_EQ(f.loader->operation()->progress(), 0.45f);
    EXPECT_FALSE(f.w.fader().fadingOut());
    f.w.Run(0.5);  // held: the screen keeps running, nothing changes
    EXPECT_NEAR(f.slider->value(), 4.5f, 1e-4f);
    EXPECT_EQ(f.w.active(), "TestLoad");

    int fades = 0;
    auto sub = f.w.fader().fadeStarted.Add([&](const std::string& name) {
        ++fades;
        EXPECT_EQ(name, "Gated");
    });
    f.gate.release = true;
    ASSERT_TRUE(f.RunUntilSlider(9.f));
    EXPECT_TRUE(f.w.fader().fadingOut()) << "the fade starts in the frame the slider reaches 9";
    EXPECT_EQ(fades, 1);
    // Activation is held: the loading screen stays until the fader changes the scene.
    EXPECT_FALSE(f.loader->operation()->isDone());
    EXPECT_EQ(f.w.active(), "TestLoad");

    std::shared_ptr<eng::AsyncOperation> op = f.loader->operation();
    ASSERT_TRUE(f.w.RunUntilScene("Gated", 2.0));
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(f.w.At("LevelRoot"), nullptr);
    EXPECT_EQ(f.gate.prepares.load(), 1) << "the prepared scene is taken over, not prepared again";
    f.w.Run(1.0);
    EXPECT_EQ(fades, 1);
    EXPECT_EQ(f.w.active(), "Gated");
}

TEST(LoadingScene, AFailedLoadLeadsBackToTheMenu) {
    LoadingFixture f;
    f.gate.fail = true;
    f.gate.release = true;
    ASSERT_TRUE(f.w.Load("TestLoad"));
    EXPECT_TRUE(f.w.RunUntilScene("MainMenu", 5.0));
}

TEST(LoadingScene, TheShippedLoadScreenReachesTheLevelScene) {
    FrontendWorld w;
    ASSERT_TRUE(w.Load("Load")) << w.error();
    ASSERT_TRUE(w.RunUntilScene("Level", 20.0)) << w.error();
    EXPECT_NE(w.At("LevelManager"), nullptr);
}
