#pragma once
// The SDL_mixer sound device (ph_audio_mixer).
#include <memory>

#include "engine/audio/audio_device.h"

namespace eng {

// Opens the default SDL audio device through SDL_mixer; when none opens, logs once and returns
// the null device (the game runs on, muted). SDL_AUDIODRIVER=dummy opens a silent device.
std::unique_ptr<AudioDevice> MakeMixerAudioDevice();

}  // namespace eng
