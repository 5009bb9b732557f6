#pragma once
// DeferredAudioDevice: a sound device opened on a worker thread, so opening it (probing for a
// sound server can take a tenth of a second) stays off the start-up path.
//
//   auto audio = std::make_unique<eng::DeferredAudioDevice>(eng::MakeMixerAudioDevice);
//   ...                   // SDL's video set-up first: SDL_InitSubSystem is not thread-safe
//   audio->Open();        // the worker starts opening the real device
//   ...
//   audio->Finish();      // before SDL_Quit: waits for the worker (the device stays usable)
//
// Until the real device is open every call goes to a null device, which keeps time as usual.
// When the real device is there (noticed on the next call, at the latest the next frame's
// Advance), looping voices still playing move over to it; one-shot voices started before then
// stay silent. Voice ids stay valid across the switch. All calls come from one thread.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>

#include "engine/audio/audio_device.h"

namespace eng {

class DeferredAudioDevice : public AudioDevice {
public:
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;
    explicit DeferredAudioDevice(Opener open);
    ~DeferredAudioDevice() override;
    DeferredAudioDevice(const DeferredAudioDevice&) = delete;
    DeferredAudioDevice& operator=(const DeferredAudioDevice&) = delete;

    // Starts opening the real device on the worker (once; later calls do nothing).
    void Open();
    // Waits for the worker to end and takes the device it opened.
    void Finish();
    // True once the real device is in use.
    bool opened() const { return real_ != nullptr; }

    uint32_t Play(const std::shared_ptr<const AudioSamples>& s, float volume, bool loop) override;
    void Stop(uint32_t voice) override;
    void SetVolume(uint32_t voice, float volume) override;
    bool IsPlaying(uint32_t voice) const override;
    void SetPaused(bool paused) override;
    void Advance(double seconds) override;
    bool audible() const override;
    // The real device's, once it is open (-1 before).
    int64_t outputFrame() const override;

private:
    struct Voice {
        uint32_t id = 0;  // on its device
        bool real = false;
        bool loop = false;
        float volume = 1.f;
        std::shared_ptr<const AudioSamples> samples;
    };
    // Takes the real device once the worker has it.
    void Poll() const;
    void Switch() const;

    Opener open_;
    mutable std::thread worker_;
    std::atomic<bool> ready_{false};
    mutable std::unique_ptr<AudioDevice> opened_;  // written by the worker before ready_
    mutable std::unique_ptr<AudioDevice> null_, real_;
    mutable std::unordered_map<uint32_t, Voice> voices_;
    uint32_t next_ = 1;
    bool paused_ = false;
    bool started_ = false;
};

}  // namespace eng
