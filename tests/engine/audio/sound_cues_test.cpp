#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_cues.h"
#include "engine/core/object.h"

namespace {

struct CueTest : ::testing::Test {
    eng::World world;
    eng::AudioSystem audio{world};
    CueTest() { world.AddSystem(audio, eng::SystemOrder::Audio); }
    ~CueTest() override { world.RemoveSystem(audio); }
};

TEST_F(CueTest, FootstepsFollowTheGroundWalkedNotJumpsOrFalls) {
    struct Case {
        const char* what;
        eng::Vec3 perFrame;
        int frames;
        int steps;
    } cases[] = {
        {"3 m walked in 30 frames, a step each 0.7 m", {0.1f, 0.f, 0.f}, 30, 4},
        {"diagonal walk counts its length", {0.06f, 0.f, 0.08f}, 30, 4},
        {"standing still", {0.f, 0.f, 0.f}, 30, 0},
        {"falling straight down", {0.f, -0.2f, 0.f}, 10, 0},
        {"teleports of 2 m a frame", {2.f, 0.f, 0.f}, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& walker = world.CreateObject("Walker");
        auto& steps = walker.AddComponent<eng::Footsteps>();
        world.RunFor(0.1);  // placed
        for (int i = 0; i < c.frames; ++i) {
            walker.transform().SetPosition(walker.transform().position() + c.perFrame);
            world.Frame(1.f / 60.f);
        }
        EXPECT_EQ(steps.steps(), c.steps);
        world.Destroy(walker);
        world.Frame(1.f / 60.f);
    }
}

TEST_F(CueTest, SoundOnEnablePlaysEachTimeItsObjectIsShown) {
    auto& mark = world.CreateObject("AlertMark");
    mark.SetActive(false);
    auto& cue = mark.AddComponent<eng::SoundOnEnable>();
    cue.clip = {"alert"};
    EXPECT_EQ(cue.plays(), 0);
    for (int i = 1; i <= 3; ++i) {
        mark.SetActive(true);
        EXPECT_EQ(cue.plays(), i);
        mark.SetActive(false);
    }
    cue.clip = {"no such sound"};
    mark.SetActive(true);
    EXPECT_EQ(cue.plays(), 3);
}

TEST_F(CueTest, AnimatorSoundsPlayWhenAParameterTurnsTrue) {
    auto& thief = world.CreateObject("Thief");
    auto& anim = thief.AddComponent<eng::Animator>();
    anim.SetBool("Walk", true);  // already true at the start: no sound
    auto& suds = world.CreateObject("Suds", &thief);
    auto& cues = thief.AddComponent<eng::AnimatorSounds>();
    cues.sounds = {
        {"SlipFall", {"slip"}, 1.f, "Suds"}, {"Walk", {"footstep"}, 1.f, ""}, {"Shout", {}, 1.f, "Nope"}};
    world.RunFor(0.1);
    EXPECT_EQ(cues.plays(), 0);
    EXPECT_FALSE(suds.activeSelf());  // hidden until its parameter turns true
    anim.SetBool("SlipFall", true);
    world.RunFor(0.5);  // held true: one sound, the effect shown
    EXPECT_EQ(cues.plays(), 1);
    EXPECT_TRUE(suds.activeSelf());
    anim.SetBool("SlipFall", false);
    world.RunFor(0.1);
    EXPECT_FALSE(suds.activeSelf());
    anim.SetBool("SlipFall", true);
    anim.SetBool("Shout", true);  // no clip, a missing child: nothing, no crash
    world.RunFor(0.1);
    EXPECT_EQ(cues.plays(), 2);
}

double Db(double rms) {
    return 20.0 * std::log10(std::max(rms, 1e-9));
}

// The background of every scene is the tune and, in the house, the room tone, at the volumes the
// scenes give them (music 0.45, ambience 0.5): every second of the mix is clearly audible, none
// loud enough to hide the game's cues, and nothing clips.
TEST(Mix, BackgroundLevelIsSteadyAudibleAndBelowTheCues) {
    const eng::AudioSamples music = eng::SynthesizeClip("music");
    const eng::AudioSamples room = eng::SynthesizeClip("ambience");
    ASSERT_GT(music.seconds(), 10.0);
    ASSERT_GT(room.seconds(), 4.0);
    const size_t rate = size_t(music.sampleRate);
    std::vector<double> mix(music.pcm.size());
    double peak = 0.0;
    for (size_t i = 0; i < mix.size(); ++i) {
        mix[i] = 0.45 * music.pcm[i] / 32768.0 + 0.5 * room.pcm[i % room.pcm.size()] / 32768.0;
        peak = std::max(peak, std::abs(mix[i]));
    }
    EXPECT_LT(peak, 0.9);
    for (size_t s = 0; s + rate <= mix.size(); s += rate) {
        double sum = 0.0;
        for (size_t i = s; i < s + rate; ++i) sum += mix[i] * mix[i];
        const double db = Db(std::sqrt(sum / double(rate)));
        EXPECT_GT(db, -36.0) << "second " << s / rate;
        EXPECT_LT(db, -14.0) << "second " << s / rate;
    }
    // The cues stand out of the background: each one's loudest 50 ms is above the mix's level.
    double bgSum = 0.0;
    for (double v : mix) bgSum += v * v;
    const double bg = Db(std::sqrt(bgSum / double(mix.size())));
    for (const char* cue : {"footstep", "door", "slip", "splash", "shock", "blast", "alert", "win"}) {
        const eng::AudioSamples c = eng::SynthesizeClip(cue);
        const size_t w = size_t(c.sampleRate) / 20;
        double best = 0.0;
        for (size_t s = 0; s + w <= c.pcm.size(); s += w / 2) {
            double sum = 0.0;
            for (size_t i = s; i < s + w; ++i) sum += double(c.pcm[i]) * c.pcm[i] / (32768.0 * 32768.0);
            best = std::max(best, std::sqrt(sum / double(w)));
        }
        EXPECT_GT(Db(best * 0.8), bg + 6.0) << cue;
    }
    // The loops join without a click.
    for (const eng::AudioSamples* a : {&music, &room})
        EXPECT_LT(std::abs(int(a->pcm.front()) - int(a->pcm.back())), 2000);
}

}  // namespace
