#pragma once
// Sounds. A clip is named in scene data ("click"); its samples come from the clip library: the
// sounds the game synthesizes at start (click, door, splash, shout, shock, blast, footsteps, alert) or a
// WAV file under assets/sounds/<name>.wav registered from disk.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/reflect.h"

namespace eng {

// Mono 16-bit PCM.
struct AudioSamples {
    int sampleRate = 44100;
    std::vector<int16_t> pcm;
    double seconds() const { return sampleRate > 0 ? double(pcm.size()) / sampleRate : 0.0; }
};

// A clip as designers name it. Empty: no clip.
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

template <>
struct FieldCodec<AudioClip> {
    static constexpr const char* kName = "audio clip";
    static bool Read(const nlohmann::json& j, AudioClip& out, FieldContext&, std::string& err) {
        if (j.is_null()) {
            out = {};
            return true;
        }
        if (!j.is_string()) {
            err = "expected a clip name";
            return false;
        }
        out.name = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const AudioClip& c) { return c.name; }
};

// The process-wide catalogue of clip samples, filled on first use with the synthesized sounds.
class ClipLibrary {
public:
    static ClipLibrary& Get();
    // nullptr for an unknown name.
    std::shared_ptr<const AudioSamples> Find(std::string_view name);
    void Add(const std::string& name, std::shared_ptr<const AudioSamples> samples);
    // Registers every assets/sounds/*.wav found under `assetsDir` (16-bit PCM or 8-bit, mono or
    // stereo; others are skipped with a log line). Returns how many were added.
    int LoadWavFolder(const std::string& assetsDir);
    std::vector<std::string> Names();
    // Makes every synthesized clip not made yet (they are otherwise made when first found); safe
    // to run on a worker while the game finds clips. A clip that one thread is making is waited
    // for by another that finds it, not made twice.
    void PrepareAll();

private:
    ClipLibrary();
    std::unordered_map<std::string, std::shared_ptr<const AudioSamples>> clips_;
    std::unordered_set<std::string> lazy_;    // synthesized clips, made when first found
    std::unordered_set<std::string> making_;  // being made by some thread now
};

// The synthesized sounds, by name: "click", "door", "splash", "shout", "shock", "blast", "footstep"
// (one step), "slip", "fall", "alert", "win", "lose", "music" (the looping tune), "ambience" (the
// looping room tone), "footsteps" (two steps, loopable). Deterministic. Empty samples for other names.
AudioSamples SynthesizeClip(std::string_view name, int sampleRate = 44100);
const std::vector<std::string>& SynthesizedClipNames();

// A RIFF WAV file of 16-bit mono PCM. Returns false (with `error`) when it cannot be written.
bool WriteWav(const std::string& path, const AudioSamples& s, std::string& error);
// Reads a WAV file into mono 16-bit samples. Returns false (with `error`) on anything else.
bool ReadWav(const std::string& path, AudioSamples& out, std::string& error);

}  // namespace eng
