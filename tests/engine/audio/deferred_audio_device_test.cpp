/*
 * Drives a DeferredAudioDevice through its two stages: a silent device that keeps time, then the
 * device its factory returns. The factory blocks on a gate that the test holds, so the state
 * before and after the hand-over can be checked without racing the worker. Recorder stands in for
 * the real output and writes into variables owned by the test, which stay readable once the device
 * under test owns the Recorder.
 */
#include "engine/audio/deferred_audio_device.h"

#include <gtest/gtest.h>

#include <future>
#include <map>

#include "engine/audio/audio_clip.h"

namespace {

// A device that records what reaches it.
struct Recorder : eng::AudioDevice {
    struct Voice {
        bool loop;
        float volume;
    };
    // Points at the test's own map, which is declared before the device there and so outlives it.
    std::map<uint32_t, Voice>* voices;
    bool* paused;
    uint32_t next = 100;
    Recorder(std::map<uint32_t, Voice>* v, bool* p) : voices(v), paused(p) {}
    uint32_t Play(const std::shared_ptr<const eng::AudioSamples>&, float volume, bool loop) override {
        (*voices)[next] = {loop, volume};
        return next++;
    }
    void Stop(uint32_t v) override { voices->erase(v); }
    void SetVolume(uint32_t v, float volume) override {
        if (auto it = voices->find(v); it != voices->end()) it->second.volume = volume;
    }
    bool IsPlaying(uint32_t v) const override { return voices->count(v) > 0; }
    void SetPaused(bool p) override { *paused = p; }
    bool audible() const override { return true; }
    int64_t outputFrame() const override { return 4410; }
};

// Zeroed samples are enough, as the length alone decides when a voice ends: 0.5 s at a rate of
// 44100 would give 22050 samples.
std::shared_ptr<eng::AudioSamples> Clip(double seconds) {
    auto s = std::make_shared<eng::AudioSamples>();
    s->pcm.assign(static_cast<size_t>(seconds * s->sampleRate), 0);
    return s;
}

TEST(DeferredAudioDevice, PlaysSilentlyUntilOpenThenLoopsMoveOverAndIdsStay) {
    std::map<uint32_t, Recorder::Voice> real;
    bool realPaused = false;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    eng::DeferredAudioDevice dev([&]() -> std::unique_ptr<eng::AudioDevice> {
        gate.wait();  // a slow sound-server probe
        return std::make_unique<Recorder>(&real, &realPaused);
    });
    const uint32_t music = dev.Play(Clip(1.0), 0.5f, true);
    const uint32_t click = dev.Play(Clip(0.5), 1.f, false);
    ASSERT_NE(music, 0u);
    ASSERT_NE(click, 0u);
    // Nothing up to release.set_value() may return early, so EXPECT is used and not ASSERT:
    // leaving here would abandon the worker at the gate.
    dev.Open();
    dev.Advance(0.1);  // the worker is still probing: nothing has changed
    EXPECT_FALSE(dev.opened());
    EXPECT_TRUE(dev.IsPlaying(music));
    EXPECT_TRUE(dev.IsPlaying(click));
    EXPECT_FALSE(dev.audible());
    EXPECT_EQ(dev.outputFrame(), -1) << "no output yet";
    dev.SetPaused(true);
    dev.SetVolume(music, 0.25f);
    release.set_value();
    dev.Finish();
    EXPECT_TRUE(dev.opened());
    EXPECT_TRUE(dev.audible());
    EXPECT_EQ(dev.outputFrame(), 4410) << "the real device's place in its output";
    EXPECT_TRUE(realPaused) << "the pause carries over";
    ASSERT_EQ(real.size(), 1u) << "only the looping voice moves over";
    EXPECT_TRUE(real.begin()->second.loop);
    EXPECT_FLOAT_EQ(real.begin()->second.volume, 0.25f);
    EXPECT_TRUE(dev.IsPlaying(music)) << "its id is still good";
    EXPECT_TRUE(dev.IsPlaying(click)) << "the one-shot ends silently on the null device";
    dev.SetPaused(false);
    // With the 0.1 s advanced earlier this makes 1.1 s, well past the click's 0.5 s.
    dev.Advance(1.0);
    EXPECT_FALSE(dev.IsPlaying(click));
    const uint32_t later = dev.Play(Clip(0.2), 1.f, false);
    // The moved loop and this one-shot: sounds started after the opening go to the real device.
    EXPECT_EQ(real.size(), 2u);
    dev.Stop(music);
    EXPECT_FALSE(dev.IsPlaying(music));
    EXPECT_TRUE(dev.IsPlaying(later));
}

TEST(DeferredAudioDevice, NeverOpenedOrOpeningNothingStaysTheNullDevice) {
    {
        // A factory that returns null counts as a failed opening, so the loop plays on under its
        // id.
        eng::DeferredAudioDevice dev([] { return std::unique_ptr<eng::AudioDevice>(); });
        const uint32_t v = dev.Play(Clip(1.0), 1.f, true);
        dev.Open();
        dev.Finish();
        EXPECT_FALSE(dev.opened());
        EXPECT_TRUE(dev.IsPlaying(v));
    }
    eng::DeferredAudioDevice never([] { return eng::MakeNullAudioDevice(); });
    EXPECT_NE(never.Play(Clip(0.1), 1.f, false), 0u);
    never.Finish();  // not opened: nothing to wait for
    EXPECT_FALSE(never.opened());
}

}  // namespace
