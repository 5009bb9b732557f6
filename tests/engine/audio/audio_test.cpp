/*
 * Follows sound from its samples to the device: clips are synthesized or read from WAV files,
 * found by name in the clip library, and played by sources through the audio system. Playback is
 * timed by running the world, so clip lengths are compared with simulated seconds. The last test
 * puts a recording device under the system to read the volume each voice ends up with.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_audio_device.h"
#include "engine/core/object.h"

namespace {

// The audio system takes the world in its constructor, so the world is declared first. The
// destructor removes the system from the world while both still exist.
struct AudioTest : ::testing::Test {
    eng::World world;
    eng::AudioSystem audio{world};
    AudioTest() { world.AddSystem(audio, eng::SystemOrder::Audio); }
    ~AudioTest() override { world.RemoveSystem(audio); }
};

TEST(Synth, EveryGameSoundIsMadeAndDeterministic) {
    for (const std::string& name : eng::SynthesizedClipNames()) {
        const eng::AudioSamples a = eng::SynthesizeClip(name);
        EXPECT_GT(a.seconds(), 0.02) << name;
        // These two are allowed up to 30 s, the other sounds only 3 s.
        const bool loop = name == "music" || name == "ambience";
        EXPECT_LT(a.seconds(), loop ? 30.0 : 3.0) << name;
        int peak = 0;
        // Widened to int before abs, because -32768 has no positive counterpart in 16 bits. The
        // floor of 3000 is about 9% of full scale.
        for (int16_t v : a.pcm) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 3000) << name << " is nearly silent";
        // A second synthesis must match sample for sample, so nothing in it may depend on the time
        // or on an earlier call.
        EXPECT_EQ(a.pcm, eng::SynthesizeClip(name).pcm) << name;
        EXPECT_NE(eng::ClipLibrary::Get().Find(name), nullptr) << name;
    }
    EXPECT_TRUE(eng::SynthesizeClip("nothing").pcm.empty());
}

TEST(Wav, RoundTripsAndRefusesOtherFiles) {
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("ph_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sounds");
    const eng::AudioSamples s = eng::SynthesizeClip("click", 22050);
    std::string err;
    ASSERT_TRUE(eng::WriteWav((dir / "sounds" / "tick.wav").string(), s, err)) << err;
    eng::AudioSamples back;
    ASSERT_TRUE(eng::ReadWav((dir / "sounds" / "tick.wav").string(), back, err)) << err;
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.pcm, s.pcm);
    {
        std::FILE* f = std::fopen((dir / "sounds" / "junk.wav").string().c_str(), "wb");
        std::fputs("RIFF\x10\0\0\0WAVEdata\xff\xff\xff\xff", f);
        std::fclose(f);
    }
    EXPECT_FALSE(eng::ReadWav((dir / "sounds" / "junk.wav").string(), back, err));
    EXPECT_FALSE(eng::ReadWav((dir / "none.wav").string(), back, err));
    // The folder passed is the parent, so the search has to go down into "sounds". The return
    // value counts the clips loaded, and the name is the file name without its extension.
    EXPECT_EQ(eng::ClipLibrary::Get().LoadWavFolder(dir.string()), 1);  // the junk one is skipped
    EXPECT_NE(eng::ClipLibrary::Get().Find("tick"), nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(AudioTest, SourcesPlayForTheClipLengthAndStop) {
    auto& door = world.CreateObject("Door");
    auto& src = door.AddComponent<eng::AudioSource>();
    src.clip = {"door"};
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    world.RunFor(0.3);
    EXPECT_TRUE(src.isPlaying());
    world.RunFor(0.6);
    EXPECT_FALSE(src.isPlaying());  // the door sound is 0.7 s

    // 2 s is nearly three passes of the 0.7 s clip, so still playing here means that it wrapped
    // around.
    src.loop = true;
    src.Play();
    world.RunFor(2.0);
    EXPECT_TRUE(src.isPlaying());
    src.Stop();
    EXPECT_FALSE(src.isPlaying());

    src.clip = {"no such sound"};
    src.Play();
    EXPECT_FALSE(src.isPlaying());
    // Play was called three times, but the unknown clip started nothing and is not counted.
    EXPECT_EQ(src.playCount(), 2u);

    // playOnAwake plays when first active; deactivation stops.
    auto& splash = world.CreateObject("Splash");
    // Made inactive before the component is added, so that clip and playOnAwake are set before the
    // object first becomes active.
    splash.SetActive(false);
    auto& s2 = splash.AddComponent<eng::AudioSource>();
    s2.clip = {"splash"};
    s2.playOnAwake = true;
    EXPECT_FALSE(s2.isPlaying());
    splash.SetActive(true);
    EXPECT_TRUE(s2.isPlaying());
    splash.SetActive(false);
    EXPECT_FALSE(s2.isPlaying());
}

TEST_F(AudioTest, GlobalPauseHoldsEverySourceInPlace) {
    auto& o = world.CreateObject("Thief");
    auto& shout = o.AddComponent<eng::AudioSource>();
    shout.clip = {"shout"};  // 0.7 s
    shout.Play();
    world.RunFor(0.5);
    world.SetAudioPaused(true);
    // Only unpaused time counts: 0.5 s before the pause and 0.1 s after it make 0.6 s of 0.7 s,
    // and the next 0.2 s passes the end.
    world.RunFor(5.0);
    EXPECT_TRUE(shout.isPlaying());
    EXPECT_TRUE(audio.paused());
    auto& late = o.AddComponent<eng::AudioSource>();
    late.clip = {"click"};
    late.Play();  // starts paused
    world.RunFor(1.0);
    // A voice started during the pause counts as playing but does not advance, so 1 s later the
    // short click is still pending. It ends within the 0.3 s run after the pause.
    EXPECT_TRUE(late.isPlaying());
    world.SetAudioPaused(false);
    world.RunFor(0.1);
    EXPECT_TRUE(shout.isPlaying());  // 0.6 s in
    world.RunFor(0.2);
    EXPECT_FALSE(shout.isPlaying());
    EXPECT_FALSE(late.isPlaying());
}

TEST(MixerDevice, OpensTheDummyDriverAndPlays) {
    // SDL's dummy driver is there on every machine: the device itself must open on it (the mute
    // fallback would also play; it leaves SDL's audio shut down, an open device keeps it up).
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto dev = eng::MakeMixerAudioDevice();
    ASSERT_NE(dev, nullptr);
    ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no device opened: the mute fallback";
    ASSERT_NE(SDL_GetCurrentAudioDriver(), nullptr);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_FALSE(dev->audible());  // the dummy driver reaches no speaker
    auto clip = eng::ClipLibrary::Get().Find("blast");
    const uint32_t v = dev->Play(clip, 0.5f, true);
    // Zero stands for no voice, which is why IsPlaying(0) must be false below.
    EXPECT_NE(v, 0u);
    EXPECT_TRUE(dev->IsPlaying(v));
    dev->SetPaused(true);
    // Pausing holds a voice without ending it, so it still counts as playing.
    EXPECT_TRUE(dev->IsPlaying(v));
    dev->SetPaused(false);
    dev->Stop(v);
    EXPECT_FALSE(dev->IsPlaying(v));
    EXPECT_FALSE(dev->IsPlaying(0));
}

TEST(AudioSourceAlone, IsSilentWithoutAnAudioSystem) {
    eng::World world;
    auto& src = world.CreateObject("X").AddComponent<eng::AudioSource>();
    src.clip = {"click"};
    src.Play();
    EXPECT_FALSE(src.isPlaying());
}

}  // namespace

namespace {

// A device that keeps each voice's volume as last set.
struct VolumeRecorder : eng::AudioDevice {
    // Owned by the test, which declares it before the audio system so that it outlives this
    // device.
    std::map<uint32_t, float>* volumes;
    // Starts at 1 because an id of 0 means that nothing was started.
    uint32_t next = 1;
    explicit VolumeRecorder(std::map<uint32_t, float>* v) : volumes(v) {}
    uint32_t Play(const std::shared_ptr<const eng::AudioSamples>&, float volume, bool) override {
        (*volumes)[next] = volume;
        return next++;
    }
    void Stop(uint32_t v) override { volumes->erase(v); }
    void SetVolume(uint32_t v, float volume) override {
        // Looks the voice up instead of using operator[], which would add an entry for a stopped
        // voice and make IsPlaying report it as playing.
        if (auto it = volumes->find(v); it != volumes->end()) it->second = volume;
    }
    bool IsPlaying(uint32_t v) const override { return volumes->count(v) > 0; }
    void SetPaused(bool) override {}
    bool audible() const override { return true; }
};

}  // namespace

// The player's volumes reach the tune that is already looping, new sounds, and a voice whose own
// volume changes later; out-of-range gains are clamped.
TEST(AudioGains, ScaleMusicAndEffectsIncludingVoicesAlreadyPlaying) {
    std::map<uint32_t, float> vol;
    eng::World world;
    eng::AudioSystem audio(world, std::make_unique<VolumeRecorder>(&vol));
    const uint32_t tune = audio.Play({"music"}, 0.5f, true);
    const uint32_t door = audio.Play({"door"}, 1.f, false);
    ASSERT_TRUE(tune && door);
    EXPECT_FLOAT_EQ(vol[tune], 0.5f);
    // The first gain applies to every sound, the second to music and the third to effects. The
    // tune becomes 0.5 * 0.5 * 0.4 = 0.1, and the door 0.5, because 2 is clamped to 1.
    audio.SetGains(0.5f, 0.4f, 2.f);
    EXPECT_FLOAT_EQ(vol[tune], 0.5f * 0.5f * 0.4f);
    EXPECT_FLOAT_EQ(vol[door], 0.5f * 1.f) << "effects gain clamped to 1";
    const uint32_t click = audio.Play({"click"}, 0.8f, false);
    EXPECT_FLOAT_EQ(vol[click], 0.8f * 0.5f);
    // The new volume replaces the source's own 0.5 and the gains still apply: 1 * 0.5 * 0.4 = 0.2.
    audio.SetVolume(tune, 1.f);
    EXPECT_FLOAT_EQ(vol[tune], 0.5f * 0.4f);
    // The negative gain becomes 0 and silences everything. The NaN has to be turned into a number
    // as well, since 0 * NaN is still NaN and would fail the comparisons below.
    audio.SetGains(-1.f, std::nanf(""), 1.f);
    EXPECT_FLOAT_EQ(vol[tune], 0.f);
    EXPECT_FLOAT_EQ(audio.Gain("music"), 0.f);
    EXPECT_FLOAT_EQ(audio.Gain("step"), 0.f);
}
