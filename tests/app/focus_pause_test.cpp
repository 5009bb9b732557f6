#include <gtest/gtest.h>

#include "app/focus_pause.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace app {
namespace {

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
        eng::World world;
        eng::AudioSystem audio(world, std::make_unique<RecordingDevice>(&devicePaused));
        world.AddSystem(audio, 0);
        world.SetAudioPaused(c.gamePaused);  // an ad overlay may already have paused the game
        world.StepFrames(1);
        ASSERT_EQ(devicePaused, c.gamePaused);

        FocusPause fp;
        EXPECT_FALSE(fp.Update(false, world));
        EXPECT_TRUE(fp.Update(true, world));
        EXPECT_TRUE(devicePaused);
        EXPECT_EQ(world.audioPaused(), c.gamePaused) << "the game's flag is not ours to change";
        EXPECT_TRUE(fp.Update(true, world));
        EXPECT_FALSE(fp.Update(false, world));
        EXPECT_EQ(devicePaused, c.gamePaused);
        world.StepFrames(1);
        EXPECT_EQ(devicePaused, c.gamePaused);
        world.RemoveSystem(audio);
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
