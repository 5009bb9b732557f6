#pragma once
// Plays clips from a scene object.
//
// Designer fields:
//   clip         the clip to play (a name, see audio_clip.h); may be empty
//   volume       0..1, default 1
//   loop         default false
//   playOnAwake  default false: play `clip` when the component first becomes active
//
// Sources play through the world's AudioSystem service; without one they are silent and never
// playing. While the world's global audio pause is set, sources keep their place and resume
// when it is cleared; a Play during the pause starts paused.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1.f;
    bool loop = false;
    bool playOnAwake = false;

    // Plays `clip` from the start (stopping what this source played before).
    void Play();
    void PlayOneShot(const AudioClip& c, float volumeScale = 1.f);
    void Stop();
    bool isPlaying() const;
    // Times Play started a voice (tests watch it).
    uint64_t playCount() const { return plays_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<AudioSource>& t) {
        t.Field("clip", &AudioSource::clip)
            .Field("volume", &AudioSource::volume)
            .Field("loop", &AudioSource::loop)
            .Field("playOnAwake", &AudioSource::playOnAwake);
    }

private:
    uint32_t voice_ = 0;
    uint64_t plays_ = 0;
    bool awakePlayed_ = false;
};

}  // namespace eng
