/*
 * Drives the focus pause against a real world: one hosted with a recording sound device, one
 * without any sound, and one hosted with input. Update is told whether the player has turned away,
 * and its result says whether the game should stand still. The game's own audio pause and the
 * pause for lost focus both end up at the sound device, so the cases check that neither wipes out
 * the other.
 */
#include <gtest/gtest.h>

#include "app/focus_pause.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"

namespace app {
namespace {

// Writes the last pause state into a flag of the test, because the device itself is moved into the
// host. The flag must outlive the host.
struct RecordingDevice : eng::AudioDevice {
    bool* paused;
    explicit RecordingDevice(bool* p) : paused(p) {}
    uint32_t Play(const std::shared_ptr<const eng::AudioSamples>&, float, bool) override { return 0; }
    void Stop(uint32_t) override {}
    void SetVolume(uint32_t, float) override {}
    bool IsPlaying(uint32_t) const override { return false; }
    void SetPaused(bool p) override { *paused = p; }
    bool audible() const override { return false; }
};

TEST(FocusPause, PausesTheDeviceAndGivesTheGamesOwnPauseBack) {
    struct Case {
        bool gamePaused;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        bool devicePaused = false;
        eng::HostConfig config;
        config.audio = true;
        eng::HostDevices devices;
        devices.sound = std::make_unique<RecordingDevice>(&devicePaused);
        eng::Host host(config, std::move(devices));
        eng::World& world = host.world();
        world.SetAudioPaused(c.gamePaused);  // an ad overlay may already have paused the game
        world.StepFrames(1);
        ASSERT_EQ(devicePaused, c.gamePaused);

        FocusPause fp;
        EXPECT_FALSE(fp.Update(false, world));
        EXPECT_TRUE(fp.Update(true, world));
        // No frame has run since Update, so Update itself must reach the device; it cannot wait
        // for a frame while the game stands still.
        EXPECT_TRUE(devicePaused);
        EXPECT_EQ(world.audioPaused(), c.gamePaused) << "the game's flag is not ours to change";
        EXPECT_TRUE(fp.Update(true, world));
        EXPECT_FALSE(fp.Update(false, world));
        EXPECT_EQ(devicePaused, c.gamePaused);
        // A further frame must not disturb the state that was given back.
        world.StepFrames(1);
        EXPECT_EQ(devicePaused, c.gamePaused);
    }
}

TEST(FocusPause, WorksWithoutSound) {
    eng::World world;
    FocusPause fp;
    EXPECT_TRUE(fp.Update(true, world));
    EXPECT_FALSE(fp.Update(false, world));
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The first turn away presses Pause and lets one frame run (the game opens its pause panel);
// a game whose time stands still already (paused, an ad up) gets no press.
TEST(FocusPause, AsksTheGameToPauseOnceBeforeStandingStill) {
    // At scale 1 the first Update returns false so that the frame with the press can run; at scale
    // 0 it returns true at once.
    for (const float scale : {1.f, 0.f}) {
        SCOPED_TRACE(scale);
        eng::HostConfig config;
        config.input = true;
        eng::Host host(config);
        eng::World& world = host.world();
        eng::input::Input& input = *host.input();
        world.SetTimeScale(scale);
        FocusPause fp;
        const bool running = scale > 0.f;
        EXPECT_EQ(fp.Update(true, world), !running);
        world.StepFrames(1);
        EXPECT_EQ(input.Pressed(eng::input::kPause), running);
        EXPECT_TRUE(fp.Update(true, world));
        EXPECT_TRUE(fp.Update(true, world));
        EXPECT_FALSE(fp.Update(false, world));
        world.StepFrames(1);
        EXPECT_FALSE(input.Pressed(eng::input::kPause));
    }
}

}  // namespace
}  // namespace app
