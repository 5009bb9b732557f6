// The game's own sounds, made from oscillators and noise at start-up.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/audio_clip.h"

namespace eng {

namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

// Deterministic white noise in -1..1.
struct Noise {
    uint32_t s = 0x12345678u;
    float operator()() {
        s = s * 1664525u + 1013904223u;
        return float(int32_t(s)) / 2147483648.f;
    }
};

// One-pole low-pass with a cutoff in Hz.
struct LowPass {
    float y = 0.f;
    float Step(float x, float cutoff, float rate) {
        const float a = 1.f - std::exp(-kTau * cutoff / rate);
        y += a * (x - y);
        return y;
    }
};

float Env(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

AudioSamples Make(float seconds, int rate, auto&& sample) {
    AudioSamples s;
    s.sampleRate = rate;
    const size_t n = size_t(seconds * float(rate));
    s.pcm.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / float(rate);
        float v = sample(t) * 0.8f;
        // Short fade at the end so no clip ends in a click.
        const float tail = seconds - t;
        if (tail < 0.005f) v *= tail / 0.005f;
        s.pcm[i] = int16_t(std::clamp(v, -1.f, 1.f) * 32767.f);
    }
    return s;
}

}  // namespace

const std::vector<std::string>& SynthesizedClipNames() {
    static const std::vector<std::string> names{"click", "door",  "splash",    "shout",
                                                "shock", "blast", "footsteps", "alert"};
    return names;
}

AudioSamples SynthesizeClip(std::string_view name, int rate) {
    const float r = float(rate);
    Noise noise;
    LowPass lp, lp2;
    float phase = 0.f, phase2 = 0.f;
    if (name == "click") {
        return Make(0.05f, rate, [&](float t) {
            return (std::sin(kTau * 1800.f * t) * 0.7f + noise() * 0.3f) * Env(t, 0.001f, 0.008f);
        });
    }
    if (name == "door") {  // a creak sliding down in pitch, then the knock of the frame
        return Make(0.7f, rate, [&](float t) {
            const float f = 190.f - 90.f * t + 12.f * std::sin(kTau * 7.f * t);
            phase += f / r;
            const float saw = 2.f * (phase - std::floor(phase)) - 1.f;
            const float creak = lp.Step(saw, 900.f, r) * (t < 0.55f ? std::min(1.f, t / 0.05f) * 0.6f : 0.f);
            const float knock =
                t > 0.55f ? std::sin(kTau * 70.f * (t - 0.55f)) * Env(t - 0.55f, 0.002f, 0.04f) : 0.f;
            return creak + knock;
        });
    }
    if (name == "splash") {  // a burst of noise that darkens as it dies away
        return Make(0.9f, rate, [&](float t) {
            const float cutoff = 5000.f * std::exp(-t * 3.f) + 300.f;
            return lp.Step(noise(), cutoff, r) * Env(t, 0.01f, 0.25f) * 1.6f;
        });
    }
    if (name == "shout") {  // a rising then falling voiced "hey!"
        return Make(0.7f, rate, [&](float t) {
            const float f = 210.f + 140.f * std::sin(std::numbers::pi_v<float> * std::min(1.f, t / 0.6f));
            phase += f / r;
            const float saw = 2.f * (phase - std::floor(phase)) - 1.f;
            const float voice = lp.Step(saw, 1400.f, r) * 0.8f + lp2.Step(saw, 700.f, r) * 0.4f;
            return voice * Env(t, 0.04f, 0.35f);
        });
    }
    if (name == "shock") {  // mains buzz with crackles
        return Make(0.9f, rate, [&](float t) {
            phase += 100.f / r;
            const float buzz = (phase - std::floor(phase)) < 0.5f ? 0.35f : -0.35f;
            const float gate = std::sin(kTau * 13.f * t) > 0.3f ? 1.f : 0.2f;
            const float crackle = noise() * (noise() > 0.7f ? 0.8f : 0.1f);
            return (lp.Step(buzz, 2500.f, r) + crackle * gate) * Env(t, 0.005f, 0.5f);
        });
    }
    if (name == "blast") {  // a deep boom under rumbling noise
        return Make(1.6f, rate, [&](float t) {
            phase2 += (60.f * std::exp(-t * 1.5f) + 30.f) / r;
            const float boom = std::sin(kTau * phase2) * Env(t, 0.003f, 0.35f);
            const float rumble =
                lp.Step(noise(), 600.f * std::exp(-t) + 80.f, r) * Env(t, 0.002f, 0.6f) * 2.f;
            return boom * 0.9f + rumble;
        });
    }
    if (name == "footsteps") {  // two soft steps, loopable
        return Make(0.6f, rate, [&](float t) {
            const float local = std::fmod(t, 0.3f);
            return lp.Step(noise(), 500.f, r) * Env(local, 0.004f, 0.03f) * 2.5f;
        });
    }
    if (name == "alert") {  // two sharp rising notes: someone has seen you
        return Make(0.42f, rate, [&](float t) {
            const bool second = t >= 0.2f;
            const float local = second ? t - 0.2f : t;
            const float f = (second ? 1180.f : 880.f) * (1.f + 0.12f * local);
            phase += f / r;
            const float tri = 4.f * std::abs(phase - std::floor(phase) - 0.5f) - 1.f;
            return tri * Env(local, 0.004f, 0.07f) * 0.9f;
        });
    }
    AudioSamples none;
    none.sampleRate = rate;
    return none;
}

}  // namespace eng
