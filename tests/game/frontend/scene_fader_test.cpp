// The scene fader: fade out on unscaled time, then the change, then the fade in; one change per
// fade; a scene that cannot be loaded leaves the player where they were.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "tests/game/frontend/frontend_world.h"

using fetest::FrontendWorld;
using game::SceneFader;

namespace {

void TwoScenes(FrontendWorld& w) {
    w.world.scenes().RegisterBuilder("A", [](eng::World& world) { world.CreateObject("InA"); });
    w.world.scenes().RegisterBuilder("B", [](eng::World& world) { world.CreateObject("InB"); });
    ASSERT_TRUE(w.Load("A"));
}

}  // namespace

TEST(SceneFader, FadesOutThenLoadsThenFadesInEvenWithTimeFrozen) {
    FrontendWorld w;
    TwoScenes(w);
    w.world.SetTimeScale(0.f);
    game::FadeToScene(w.world, "B");
    EXPECT_TRUE(w.fader().fadingOut());
    EXPECT_EQ(w.fader().target(), "B");
    w.Run(0.25);
    EXPECT_EQ(w.active(), "A");
    EXPECT_GT(w.fader().alpha(), 0.3f);
    EXPECT_LT(w.fader().alpha(), 0.7f);
    ASSERT_TRUE(w.RunUntilScene("B", 1.0));
    EXPECT_NEAR(w.world.time().unscaledTime, 0.5, 3 * FrontendWorld::kFrame);
    EXPECT_NE(w.At("InB"), nullptr);
    EXPECT_EQ(w.At("InA"), nullptr);
    EXPECT_FLOAT_EQ(w.fader().alpha(), 1.f);  // the new scene starts black
    w.Run(0.6);
    EXPECT_EQ(w.fader().phase(), SceneFader::Phase::Idle);
    EXPECT_FLOAT_EQ(w.fader().alpha(), 0.f);
    EXPECT_FALSE(w.At("SceneFader/Black")->activeSelf());
}

TEST(SceneFader, ASecondRequestDuringTheFadeIsIgnored) {
    FrontendWorld w;
    TwoScenes(w);
    w.world.scenes().RegisterBuilder("C", [](eng::World& world) { world.CreateObject("InC"); });
    int started = 0;
    auto sub = w.fader().fadeStarted.Add([&](const std::string&) { ++started; });
    game::FadeToScene(w.world, "B");
    w.Run(0.2);
    game::FadeToScene(w.world, "C");  // a second press of another button
    ASSERT_TRUE(w.RunUntilScene("B", 1.0));
    w.Run(1.0);
    EXPECT_EQ(w.active(), "B");
    EXPECT_EQ(w.world.scenes().loadCount(), 2u);
    EXPECT_EQ(started, 1);
    // Once the change is made, the next one is accepted.
    game::FadeToScene(w.world, "C");
    EXPECT_TRUE(w.RunUntilScene("C", 1.0));
}

TEST(SceneFader, AnUnknownSceneFadesBackIntoTheCurrentOne) {
    FrontendWorld w;
    TwoScenes(w);
    game::FadeToScene(w.world, "NoSuchScene");
    w.Run(2.0);
    EXPECT_EQ(w.active(), "A");
    EXPECT_NE(w.At("InA"), nullptr);
    EXPECT_EQ(w.fader().phase(), SceneFader::Phase::Idle);
    EXPECT_FLOAT_EQ(w.fader().alpha(), 0.f);
    game::FadeToScene(w.world, "B");
    EXPECT_TRUE(w.RunUntilScene("B", 1.0));
}
