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

// Equal-tempered pitch of a MIDI note number.
float Pitch(int note) {
    return 440.f * std::pow(2.f, float(note - 69) / 12.f);
}

// The background tune: a sneaking pizzicato in A minor over a walking bass, 96 beats a minute,
// eight bars (Am, F, Dm, E, twice with the arpeggio turned) that loop seamlessly: every note dies
// away inside the loop.
AudioSamples Music(int rate) {
    constexpr float kBeat = 60.f / 96.f;
    constexpr int kBars = 8;
    const float seconds = kBars * 4 * kBeat;
    AudioSamples s;
    s.sampleRate = rate;
    const size_t total = size_t(seconds * float(rate));
    s.pcm.resize(total);
    // The notes are mixed in floats over a window from `base` that holds the bar being written
    // and the tails reaching out of it; a bar's samples are final once the next bar begins, as no
    // note starts before its bar. (A mix of the whole tune would hold 3.5 MB at once.)
    std::vector<float> mix;
    size_t base = 0;
    auto reach = [&](size_t end) {  // the window holds samples up to `end` (exclusive)
        if (end > base + mix.size()) mix.resize(end - base, 0.f);
    };
    auto flush = [&](size_t upTo) {
        const size_t done = std::min(upTo, base + mix.size());
        for (size_t i = base; i < upTo; ++i)
            s.pcm[i] = int16_t(std::clamp(i < done ? mix[i - base] : 0.f, -1.f, 1.f) * 32767.f);
        mix.erase(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(done - base));
        base = upTo;
    };
    // A plucked note: a triangle with a fast attack and an exponential decay.
    auto pluck = [&](float start, int note, float gain, float decay, bool bass) {
        const float f = Pitch(note);
        const size_t from = size_t(start * float(rate));
        const size_t len = size_t(std::min(decay * 6.f, seconds - start) * float(rate));
        float ph = 0.f;
        // The sine turns by a fixed angle each sample and the decay shrinks by a fixed factor: a
        // rotation and a product per sample instead of a sine and an exponential.
        const double w = double(kTau) * double(f) / double(rate);
        const double cw = std::cos(w), sw = std::sin(w);
        double sn = std::sin(w), cs = std::cos(w);  // the phase after the first step
        const float attack = 0.004f;
        const double shrink = std::exp(-1.0 / (double(decay) * double(rate)));
        double env = 0.0;
        bool decaying = false;
        reach(std::min(from + len, total));
        // The phase steps by less than a turn (f < rate), so wrapping it is one subtraction; the
        // time is needed only until the decay has begun (it only grows).
        const float step = f / float(rate);
        float* out = mix.data() + (from - base);
        const size_t n = std::min(len, total > from ? total - from : size_t(0));
        for (size_t i = 0; i < n; ++i) {
            ph += step;
            if (ph >= 1.f) ph -= 1.f;
            const float tri = 4.f * std::abs(ph - 0.5f) - 1.f;
            const float sine = float(sn);
            const float v = bass ? sine * 0.8f + tri * 0.2f : tri * 0.6f + float(2.0 * sn * cs) * 0.2f;
            if (!decaying) {
                const float t = float(i) / float(rate);
                env = Env(t, attack, decay);  // the attack, and the decay's first sample
                decaying = t >= attack;
            } else {
                env *= shrink;
            }
            out[i] += v * gain * float(env);
            const double ns = sn * cw + cs * sw;
            cs = cs * cw - sn * sw;
            sn = ns;
        }
    };
    // chord tones (MIDI) and bass roots per bar
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}};
    const int roots[4] = {45, 41, 38, 40};
    Noise noise;
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 4;
        const float t0 = float(bar) * 4.f * kBeat;
        pluck(t0, roots[c], 0.34f, 0.35f, true);
        pluck(t0 + 2.f * kBeat, roots[c] + 7, 0.26f, 0.3f, true);
        pluck(t0 + 3.5f * kBeat, roots[c] + 12, 0.18f, 0.15f, true);
        for (int k = 0; k < 8; ++k) {  // eighth notes up and down the chord
            static const int up[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            static const int turn[8] = {2, 1, 0, 1, 2, 0, 1, 0};
            const int idx = (bar < 4 ? up : turn)[k];
            const int note = chords[c][idx] + 12 + (k == 6 && bar % 2 ? 12 : 0);
            pluck(t0 + float(k) * kBeat * 0.5f, note, k % 2 ? 0.1f : 0.14f, 0.09f, false);
        }
        for (int k = 0; k < 4; ++k) {  // a soft brush on the off-beats
            const size_t from = size_t((t0 + (float(k) + 0.5f) * kBeat) * float(rate));
            LowPass hp;
            reach(std::min(from + size_t(0.05f * float(rate)), total));
            for (size_t i = 0; i < size_t(0.05f * float(rate)) && from + i < total; ++i) {
                const float x = noise();
                const float high = x - hp.Step(x, 3000.f, float(rate));
                mix[from + i - base] += high * 0.05f * Env(float(i) / float(rate), 0.001f, 0.012f);
            }
        }
        if (bar + 1 < kBars) flush(std::min(total, size_t(float(bar + 1) * 4.f * kBeat * float(rate))));
    }
    flush(total);
    return s;
}

// The house's room tone: a low rumble of air, the hum of the fridge and a clock ticking once a
// second; six seconds that loop (the rumble is crossfaded over its own start).
AudioSamples Ambience(int rate) {
    constexpr float kSeconds = 6.f, kFade = 0.5f;
    const size_t n = size_t(kSeconds * float(rate)), fade = size_t(kFade * float(rate));
    std::vector<float> air(n + fade);
    Noise noise;
    LowPass lp, lp2;
    for (float& v : air) v = lp2.Step(lp.Step(noise(), 260.f, float(rate)), 400.f, float(rate)) * 0.9f;
    AudioSamples s;
    s.sampleRate = rate;
    s.pcm.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / float(rate);
        float v = air[i];
        if (i < fade) {  // the tail beyond the loop fades into the start
            const float k = float(i) / float(fade);
            v = air[i] * k + air[n + i] * (1.f - k);
        }
        v += (std::sin(kTau * 50.f * t) * 0.6f + std::sin(kTau * 100.f * t) * 0.4f) * 0.012f;
        const float tick = std::fmod(t, 1.f);
        const float tock = std::fmod(t + 0.5f, 1.f);
        v += std::sin(kTau * 2600.f * t) * Env(tick, 0.0005f, 0.004f) * 0.12f;
        v += std::sin(kTau * 1900.f * t) * Env(tock, 0.0005f, 0.004f) * 0.07f;
        s.pcm[i] = int16_t(std::clamp(v, -1.f, 1.f) * 32767.f);
    }
    return s;
}

}  // namespace

const std::vector<std::string>& SynthesizedClipNames() {
    static const std::vector<std::string> names{"click", "door",      "splash",   "shout", "shock",
                                                "blast", "footsteps", "footstep", "slip",  "fall",
                                                "alert", "win",       "lose",     "music", "ambience"};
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
    if (name == "footstep") {  // one soft step: a heel thump under a scuff
        return Make(0.14f, rate, [&](float t) {
            phase += 85.f / r;
            const float thump = std::sin(kTau * phase) * Env(t, 0.003f, 0.025f);
            return (lp.Step(noise(), 700.f, r) * 2.2f * Env(t, 0.002f, 0.02f) + thump * 0.8f) * 0.8f;
        });
    }
    if (name == "slip") {  // a shoe squeaking away, then the bump on the floor
        return Make(0.9f, rate, [&](float t) {
            const float f = 900.f + 1400.f * std::min(1.f, t / 0.3f);
            phase += f / r;
            const float squeak = t < 0.32f ? std::sin(kTau * phase) * std::min(1.f, t / 0.02f) * 0.35f : 0.f;
            phase2 += (70.f * std::exp(-(t - 0.45f) * 4.f) + 40.f) / r;
            const float bump = t > 0.45f
                                   ? std::sin(kTau * phase2) * Env(t - 0.45f, 0.003f, 0.12f) +
                                         lp.Step(noise(), 400.f, r) * Env(t - 0.45f, 0.002f, 0.08f) * 1.5f
                                   : 0.f;
            return squeak + bump;
        });
    }
    if (name == "fall") {  // a body hitting the floor
        return Make(0.7f, rate, [&](float t) {
            phase += (90.f * std::exp(-t * 5.f) + 45.f) / r;
            return std::sin(kTau * phase) * Env(t, 0.003f, 0.15f) +
                   lp.Step(noise(), 500.f, r) * Env(t, 0.002f, 0.1f) * 1.6f;
        });
    }
    if (name == "win") {  // a rising fanfare ending on a held chord
        return Make(1.8f, rate, [&](float t) {
            static const int notes[4] = {72, 76, 79, 84};
            float v = 0.f;
            for (int k = 0; k < 4; ++k) {
                const float start = 0.13f * float(k);
                if (t < start) continue;
                const float local = t - start;
                const float f = Pitch(notes[k]);
                const float decay = k == 3 ? 0.6f : 0.25f;
                v += (std::sin(kTau * f * local) * 0.7f + std::sin(kTau * 2.f * f * local) * 0.2f) *
                     Env(local, 0.006f, decay);
                if (k == 3) v += std::sin(kTau * Pitch(67) * local) * 0.4f * Env(local, 0.01f, 0.6f);
            }
            return v * 0.35f;
        });
    }
    if (name == "lose") {  // four sliding notes going down
        return Make(1.4f, rate, [&](float t) {
            const int k = std::min(3, int(t / 0.3f));
            const float local = t - 0.3f * float(k);
            const float f = Pitch(67 - k) * (k == 3 ? 1.f - 0.06f * std::min(1.f, local / 0.5f) : 1.f);
            phase += f / r;
            const float saw = 2.f * (phase - std::floor(phase)) - 1.f;
            return lp.Step(saw, 1200.f, r) * 0.5f * Env(local, 0.01f, k == 3 ? 0.4f : 0.2f);
        });
    }
    if (name == "music") return Music(rate);
    if (name == "ambience") return Ambience(rate);
    AudioSamples none;
    none.sampleRate = rate;
    return none;
}

}  // namespace eng
