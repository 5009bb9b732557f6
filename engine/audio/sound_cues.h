#pragma once
// Sounds a scene wires to what happens, without code: each cue plays a clip (see audio_clip.h)
// through the world's AudioSystem when its moment comes; without one they stay silent.
//
// SoundOnEnable   plays `clip` every time its object becomes active (an alert mark shown, a
//                 banner, an effect switched on).
//   clip, volume (0..1, default 1)
//
// Footsteps       plays `clip` once per `stride` metres its object walks over the ground (height
//                 changes and jumps of more than a metre in one frame, such as a respawn, do not
//                 count). Ticks on scaled time, so a paused game takes no steps.
//   clip (default "footstep"), volume (default 0.6), stride (metres, default 0.7)
//
// AnimatorSounds  plays a clip when a bool parameter of the object's Animator turns true (a
//                 thief's "SlipFall", "ElectricTrue", "Fall" as a trap reacts), and shows a child
//                 (an effect: sparks, suds) while the parameter holds true.
//   sounds  list of {"when": parameter, "clip": name (may be empty), "volume": 0..1,
//           "show": path of a child object (may be empty; a missing one is logged once)}
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {

class Animator;

// Plays `clip` at `volume` through the world's audio system; false when nothing plays.
bool PlayCue(World& w, const AudioClip& clip, float volume);

class SoundOnEnable : public Component {
public:
    AudioClip clip;
    float volume = 1.f;

    // Times the cue played (tests watch it).
    int plays() const { return plays_; }

    void OnEnable() override;

    static void Reflect(TypeBuilder<SoundOnEnable>& t) {
        t.Field("clip", &SoundOnEnable::clip).Field("volume", &SoundOnEnable::volume);
    }

private:
    int plays_ = 0;
};

class Footsteps : public Component {
public:
    AudioClip clip{"footstep"};
    float volume = 0.6f;
    float stride = 0.7f;

    int steps() const { return steps_; }

    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeBuilder<Footsteps>& t) {
        t.Field("clip", &Footsteps::clip)
            .Field("volume", &Footsteps::volume)
            .Field("stride", &Footsteps::stride);
    }

private:
    Vec3 last_{0.f};
    bool placed_ = false;
    float walked_ = 0.f;
    int steps_ = 0;
};

struct ParameterSound {
    std::string when;
    AudioClip clip;
    float volume = 1.f;
    std::string show;
    static void Reflect(TypeBuilder<ParameterSound>& t) {
        t.Field("when", &ParameterSound::when)
            .Field("clip", &ParameterSound::clip)
            .Field("volume", &ParameterSound::volume)
            .Field("show", &ParameterSound::show);
    }
};

class AnimatorSounds : public Component {
public:
    std::vector<ParameterSound> sounds;

    int plays() const { return plays_; }

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<AnimatorSounds>& t) { t.Field("sounds", &AnimatorSounds::sounds); }

private:
    Animator* animator_ = nullptr;
    std::vector<bool> was_;
    std::vector<GameObject*> shown_;
    int plays_ = 0;
};

}  // namespace eng
