#pragma once
// The SDL sound device (ph_audio_mixer): SDL carries the game's own mix (voice_mixer.h) to the speakers.
#include <memory>

#include "engine/audio/audio_device.h"

namespace eng {

// Opens the default SDL audio device (44.1 kHz stereo 16-bit); when none opens, logs once and returns
// the null device (the game runs on, muted). SDL_AUDIODRIVER=dummy opens a silent device.
std::unique_ptr<AudioDevice> MakeMixerAudioDevice();

}  // namespace eng
