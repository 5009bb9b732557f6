/*
 * Opens SDL's audio device, whose callback pulls 16-bit stereo blocks from a VoiceMixer. The
 * game's calls reach the same mixer under SDL's device lock, so they never overlap with the
 * callback. The factory starts the audio subsystem and the device's destructor quits it, so an
 * object made here takes over that one start. When either step fails, the caller gets the null
 * device instead.
 */
#include "engine/audio/mixer_audio_device.h"

#include <SDL.h>

#include <cstring>

#include "engine/audio/voice_mixer.h"
#include "engine/core/log.h"

namespace eng {

namespace {

class MixerAudioDevice : public AudioDevice {
public:
    MixerAudioDevice(int freq, int channels, bool audible) : mixer_(freq, channels), audible_(audible) {}
    ~MixerAudioDevice() override {
        // Closing ends the callback, which uses mixer_, so it comes before the members are
        // destroyed and before the subsystem quits.
        if (dev_) SDL_CloseAudioDevice(dev_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Starts the callback; false (with SDL's error) when the device does not open.
    bool Open() {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &MixerAudioDevice::Fill;
        want.userdata = this;
        // The last 0 allows no changes to the format: SDL converts for the hardware, and Fill can
        // count on 16-bit stereo at 44100 Hz.
        dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!dev_) return false;
        // SDL opens a device paused; the callback starts running only now.
        SDL_PauseAudioDevice(dev_, 0);
        return true;
    }

    uint32_t Play(const std::shared_ptr<const AudioSamples>& s, float volume, bool loop) override {
        Lock l(dev_);
        return mixer_.Play(s, volume, loop);
    }
    void Stop(uint32_t v) override {
        Lock l(dev_);
        mixer_.Stop(v);
    }
    void SetVolume(uint32_t v, float volume) override {
        Lock l(dev_);
        mixer_.SetVolume(v, volume);
    }
    bool IsPlaying(uint32_t v) const override {
        Lock l(dev_);
        return mixer_.IsPlaying(v);
    }
    void SetPaused(bool p) override {
        Lock l(dev_);
        // Pauses the mixer, not SDL's device, so the callback keeps running through a pause.
        mixer_.SetPaused(p);
    }
    bool audible() const override { return audible_; }
    int64_t outputFrame() const override {
        Lock l(dev_);
        return static_cast<int64_t>(mixer_.framesMixed());
    }

private:
    // Holds off the callback until the end of the scope, past the evaluation of a return value. Id
    // 0, a device not opened, takes no lock.
    struct Lock {
        SDL_AudioDeviceID d;
        explicit Lock(SDL_AudioDeviceID id) : d(id) {
            if (d) SDL_LockAudioDevice(d);
        }
        ~Lock() {
            if (d) SDL_UnlockAudioDevice(d);
        }
    };
    static void SDLCALL Fill(void* self, Uint8* stream, int len) {
        auto* d = static_cast<MixerAudioDevice*>(self);
        // SDL gives the length in bytes: 4096 bytes are 1024 frames of two 2-byte samples.
        d->mixer_.Mix(reinterpret_cast<int16_t*>(stream), size_t(len) / (sizeof(int16_t) * 2));
    }

    VoiceMixer mixer_;
    bool audible_;
    SDL_AudioDeviceID dev_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeMixerAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn("audio: no audio subsystem ({}); the game runs muted", SDL_GetError());
        return MakeNullAudioDevice();
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool audible = !(driver && std::strcmp(driver, "dummy") == 0);
    auto dev = std::make_unique<MixerAudioDevice>(44100, 2, audible);
    if (!dev->Open()) {
        // The error text is read before the reset, as the destructor calls SDL again.
        log::Warn("audio: no audio device opens ({}); the game runs muted", SDL_GetError());
        dev.reset();  // its destructor quits the audio subsystem
        return MakeNullAudioDevice();
    }
    log::Info("audio: 44100 Hz, 2 channels, 16-bit, driver {}", driver ? driver : "?");
    return dev;
}

std::unique_ptr<AudioDevice> MakeMixerAudioDeviceOnWorker() {
    std::unique_ptr<AudioDevice> dev = MakeMixerAudioDevice();
    // Must stay the last SDL call on this thread, since a later one could allocate the data again.
    SDL_TLSCleanup();
    return dev;
}

}  // namespace eng
