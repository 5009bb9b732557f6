#include "engine/audio/voice_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {

constexpr int kRate = 44100;

std::shared_ptr<const AudioSamples> Clip(const char* name) {
    return std::make_shared<const AudioSamples>(SynthesizeClip(name, kRate));
}

std::shared_ptr<const AudioSamples> Constant(int rate, size_t n, int16_t v) {
    auto s = std::make_shared<AudioSamples>();
    s->sampleRate = rate;
    s->pcm.assign(n, v);
    return s;
}

// Mixes `seconds` of the mixer's stereo output; returns the left channel as -1..1.
std::vector<float> MixFor(VoiceMixer& m, double seconds, size_t block = 1024) {
    std::vector<float> left;
    std::vector<int16_t> buf(block * 2);
    for (size_t done = 0; done < size_t(seconds * kRate); done += block) {
        m.Mix(buf.data(), block);
        for (size_t f = 0; f < block; ++f) {
            EXPECT_EQ(buf[2 * f], buf[2 * f + 1]);
            left.push_back(float(buf[2 * f]) / 32767.f);
        }
    }
    return left;
}

float Peak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0.f;
    for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::abs(v[i]));
    return p;
}

// The moment that clipped: a thief slips into the trap and cries out, falls, the win fanfare
// starts, and steps go on, over the music and the room tone, at the scene files' volumes.
TEST(VoiceMixer, OverlappingCuesAndTheWinNeverClip) {
    struct Cue {
        const char* clip;
        float volume;
        double at;  // seconds
    };
    const std::vector<Cue> cues{{"footstep", 0.6f, 0.50}, {"slip", 1.f, 1.00},     {"shout", 0.8f, 1.02},
                                {"footstep", 0.6f, 1.05}, {"fall", 1.f, 1.45},     {"win", 1.f, 1.47},
                                {"alert", 0.8f, 1.50},    {"footstep", 0.6f, 1.55}};
    // The plain sum, as the mix was made before: its peaks go past full scale.
    const auto music = Clip("music"), room = Clip("ambience");
    const size_t n = size_t(4.0 * kRate);
    std::vector<float> sum(n);
    for (size_t i = 0; i < n; ++i)
        sum[i] = 0.45f * music->pcm[i % music->pcm.size()] / 32768.f +
                 0.5f * room->pcm[i % room->pcm.size()] / 32768.f;
    for (const Cue& c : cues) {
        const auto s = Clip(c.clip);
        const size_t at = size_t(c.at * kRate);
        for (size_t i = 0; i < s->pcm.size() && at + i < n; ++i)
            sum[at + i] += c.volume * s->pcm[i] / 32768.f;
    }
    ASSERT_GT(Peak(sum), 1.f) << "the fixture no longer shows the clipping overlap";

    VoiceMixer m(kRate, 2);
    m.Play(music, 0.45f, true);
    m.Play(room, 0.5f, true);
    std::vector<float> out;
    double t = 0.0;
    size_t next = 0;
    const size_t block = 441;  // 10 ms: cues start on their block
    std::vector<int16_t> buf(block * 2);
    while (out.size() < n) {
        while (next < cues.size() && cues[next].at <= t + 1e-9) {
            EXPECT_NE(m.Play(Clip(cues[next].clip), cues[next].volume, false), 0u);
            ++next;
        }
        m.Mix(buf.data(), block);
        for (size_t f = 0; f < block; ++f) out.push_back(float(buf[2 * f]) / 32767.f);
        t += double(block) / kRate;
    }
    const float ceiling = m.limiter().ceiling();
    EXPECT_LE(Peak(out), ceiling + 1e-3f);
    // Before the pile-up the background passes untouched (16-bit rounding aside)...
    for (size_t i = 0; i < size_t(0.5 * kRate); ++i) ASSERT_NEAR(out[i], sum[i], 1e-4f) << i;
    // ...the cues stay loud while the limiter holds them (the mix is not squashed to nothing)...
    auto rms = [](const std::vector<float>& v, size_t a, size_t b) {
        double e = 0.0;
        for (size_t i = a; i < b; ++i) e += double(v[i]) * v[i];
        return std::sqrt(e / double(b - a));
    };
    const size_t a = size_t(1.45 * kRate), b = size_t(1.75 * kRate);
    EXPECT_GT(rms(out, a, b), 0.5 * rms(sum, a, b));
    // ...and the gain is back once they have died away (the win's chord ends at 3.3 s).
    const size_t late = size_t(3.6 * kRate);
    for (size_t i = late; i < n; ++i) ASSERT_NEAR(out[i], sum[i], 0.01f) << i;
}

TEST(VoiceMixer, VoicesPlayTheirLengthLoopStopAndPause) {
    VoiceMixer m(kRate, 2);
    // a one-shot of 0.1 s at half the output rate lasts 0.1 s, at its volume
    const uint32_t once = m.Play(Constant(kRate / 2, kRate / 20, 16384), 0.5f, false);
    const uint32_t loop = m.Play(Constant(kRate, 100, 8192), 1.f, true);
    ASSERT_NE(once, 0u);
    ASSERT_NE(loop, 0u);
    auto out = MixFor(m, 0.05);
    EXPECT_NEAR(out[10], 0.25f + 0.25f, 2e-3f);
    EXPECT_TRUE(m.IsPlaying(once));
    out = MixFor(m, 0.1);
    EXPECT_FALSE(m.IsPlaying(once));
    EXPECT_TRUE(m.IsPlaying(loop));
    EXPECT_NEAR(out.back(), 0.25f, 2e-3f);  // the loop alone, past its 100 samples many times
    // paused: silence, and the voice waits
    m.SetPaused(true);
    out = MixFor(m, 0.05);
    EXPECT_EQ(Peak(out), 0.f);
    EXPECT_TRUE(m.IsPlaying(loop));
    m.SetPaused(false);
    m.SetVolume(loop, 0.5f);
    out = MixFor(m, 0.02);
    EXPECT_NEAR(out.back(), 0.125f, 2e-3f);
    m.Stop(loop);
    EXPECT_FALSE(m.IsPlaying(loop));
    EXPECT_EQ(Peak(MixFor(m, 0.02)), 0.f);
    // empty clips and a full house of voices start nothing
    EXPECT_EQ(m.Play(nullptr, 1.f, false), 0u);
    EXPECT_EQ(m.Play(Constant(kRate, 0, 0), 1.f, false), 0u);
    for (size_t i = 0; i < VoiceMixer::kMaxVoices; ++i)
        EXPECT_NE(m.Play(Constant(kRate, 10, 1), 1.f, true), 0u);
    EXPECT_EQ(m.Play(Constant(kRate, 10, 1), 1.f, true), 0u);
    EXPECT_FALSE(m.IsPlaying(0));
}

// A recording of the output places a cue by the frame count at its start: paused frames count
// (they are written as silence), and a voice started between two blocks sounds from the next one.
TEST(VoiceMixer, AVoiceBeginsAtTheFrameCountItWasStartedAt) {
    VoiceMixer m(kRate, 2);
    EXPECT_EQ(m.framesMixed(), 0u);
    std::vector<float> out = MixFor(m, 0.02, 441);
    m.SetPaused(true);
    const std::vector<float> paused = MixFor(m, 0.02, 441);
    m.SetPaused(false);
    out.insert(out.end(), paused.begin(), paused.end());
    ASSERT_EQ(m.framesMixed(), out.size());
    const uint64_t start = m.framesMixed();
    ASSERT_NE(m.Play(Constant(kRate, 100, 16384), 1.f, false), 0u);
    const std::vector<float> after = MixFor(m, 0.02, 441);
    out.insert(out.end(), after.begin(), after.end());
    const auto first = std::find_if(out.begin(), out.end(), [](float v) { return v != 0.f; });
    EXPECT_EQ(uint64_t(first - out.begin()), start);
    EXPECT_EQ(m.framesMixed(), out.size());
}

}  // namespace
}  // namespace eng
