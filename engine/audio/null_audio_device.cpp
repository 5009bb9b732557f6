/*
 * Treats a voice as a clock without sound: Play notes the clip's length, Advance adds time, and a
 * voice is in the table exactly as long as it plays, so IsPlaying is a mere lookup.
 */
#include <unordered_map>

#include "engine/audio/audio_device.h"

namespace eng {

namespace {

class NullAudioDevice : public AudioDevice {
public:
    uint32_t Play(const std::shared_ptr<const AudioSamples>& s, float, bool loop) override {
        if (!s || s->pcm.empty()) return 0;
        const uint32_t id = next_++;
        // Only the length is kept, so the samples may go while the voice plays.
        voices_[id] = Voice{s->seconds(), 0.0, loop};
        return id;
    }
    void Stop(uint32_t v) override { voices_.erase(v); }
    void SetVolume(uint32_t, float) override {}
    bool IsPlaying(uint32_t v) const override { return voices_.count(v) != 0; }
    void SetPaused(bool p) override { paused_ = p; }
    void Advance(double seconds) override {
        if (paused_ || seconds <= 0.0) return;
        for (auto it = voices_.begin(); it != voices_.end();) {
            it->second.position += seconds;
            // A 0.5 s clip advanced in steps of 0.2 s ends on the third, at 0.6. Loops skip the
            // test and stay until Stop.
            if (!it->second.loop && it->second.position >= it->second.length)
                it = voices_.erase(it);
            else
                ++it;
        }
    }
    bool audible() const override { return false; }

private:
    struct Voice {
        double length;
        double position;
        bool loop;
    };
    std::unordered_map<uint32_t, Voice> voices_;
    uint32_t next_ = 1;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudioDevice() {
    return std::make_unique<NullAudioDevice>();
}

}  // namespace eng
