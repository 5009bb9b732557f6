#pragma once
// The SDL sound device (ph_audio_mixer): SDL carries the game's own mix (voice_mixer.h) to the speakers.
#include <memory>

#include "engine/audio/audio_device.h"

namespace eng {

// Opens the default SDL audio device (44.1 kHz stereo 16-bit); when none opens, logs once and returns
// the null device (the game runs on, muted). SDL_AUDIODRIVER=dummy opens a silent device.
std::unique_ptr<AudioDevice> MakeMixerAudioDevice();
// The same, for a thread SDL did not start (DeferredAudioDevice's worker) and that ends after it:
// SDL keeps data for each thread that calls it (the text of its last error: opening the device
// sets one while it probes the sound servers) and frees it by itself only for its own threads,
// so it is freed here before the thread goes.
std::unique_ptr<AudioDevice> MakeMixerAudioDeviceOnWorker();

}  // namespace eng
