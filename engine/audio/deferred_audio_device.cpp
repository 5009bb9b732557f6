/*
 * Hands out its own voice ids, each mapped to a voice on either the null or the real device. The
 * worker only runs the opener and raises ready_; the calling thread sees the flag in Poll and
 * makes the switch itself, so the voice table needs no lock. Queries poll too, which is why the
 * members the switch changes are mutable.
 */
#include "engine/audio/deferred_audio_device.h"

#include <vector>

namespace eng {

DeferredAudioDevice::DeferredAudioDevice(Opener open)
    : open_(std::move(open)), null_(MakeNullAudioDevice()) {}

DeferredAudioDevice::~DeferredAudioDevice() {
    // The worker writes opened_ and ready_ in this object, so it must end before they go.
    if (worker_.joinable()) worker_.join();
    voices_.clear();
    real_.reset();
    opened_.reset();
}

void DeferredAudioDevice::Open() {
    if (started_ || !open_) return;
    started_ = true;
    worker_ = std::thread([this] {
        opened_ = open_();
        // The release pairs with the acquire in Poll: whoever sees true also sees the finished
        // write to opened_.
        ready_.store(true, std::memory_order_release);
    });
}

void DeferredAudioDevice::Finish() {
    if (worker_.joinable()) worker_.join();
    Poll();
}

void DeferredAudioDevice::Poll() const {
    if (real_ || !ready_.load(std::memory_order_acquire)) return;
    Switch();
}

void DeferredAudioDevice::Switch() const {
    if (worker_.joinable()) worker_.join();
    real_ = std::move(opened_);
    // The opener gave no device: the null device stays in use and the voices are left as they are.
    if (!real_) return;
    // Before the loops move over, so they start paused if the game is paused.
    real_->SetPaused(paused_);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const bool playing = null_->IsPlaying(v.id);
        if (playing && v.loop) {
            null_->Stop(v.id);
            // Play takes no position, so a moved loop is started afresh at its last set volume.
            v.id = real_->Play(v.samples, v.volume, true);
            v.real = true;
        }
        // Drops voices that ended, and loops the real device refused with 0. A one-shot still
        // playing keeps its null voice and runs out its time there.
        if (!playing || !v.id) {
            it = voices_.erase(it);
            continue;
        }
        ++it;
    }
}

uint32_t DeferredAudioDevice::Play(const std::shared_ptr<const AudioSamples>& s, float volume, bool loop) {
    Poll();
    AudioDevice& dev = real_ ? *real_ : *null_;
    const uint32_t id = dev.Play(s, volume, loop);
    if (!id) return 0;
    // Finished voices are forgotten now and then, so the table stays small.
    if (voices_.size() >= 64) {
        // If all of them still play, the table grows past 64 and the next Play sweeps again.
        for (auto it = voices_.begin(); it != voices_.end();) {
            AudioDevice& d = it->second.real ? *real_ : *null_;
            it = d.IsPlaying(it->second.id) ? std::next(it) : voices_.erase(it);
        }
    }
    Voice v;
    v.id = id;
    v.real = real_ != nullptr;
    v.loop = loop;
    v.volume = volume;
    if (!v.real && loop) v.samples = s;  // kept only to move it over later
    const uint32_t mine = next_++;
    // 0 means no voice, so the counter skips it when it wraps after 4294967295.
    if (next_ == 0) next_ = 1;
    voices_[mine] = std::move(v);
    return mine;
}

void DeferredAudioDevice::Stop(uint32_t voice) {
    Poll();
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    (it->second.real ? *real_ : *null_).Stop(it->second.id);
    voices_.erase(it);
}

void DeferredAudioDevice::SetVolume(uint32_t voice, float volume) {
    Poll();
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    (it->second.real ? *real_ : *null_).SetVolume(it->second.id, volume);
}

bool DeferredAudioDevice::IsPlaying(uint32_t voice) const {
    Poll();
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    return (it->second.real ? *real_ : *null_).IsPlaying(it->second.id);
}

void DeferredAudioDevice::SetPaused(bool paused) {
    Poll();
    paused_ = paused;
    null_->SetPaused(paused);
    if (real_) real_->SetPaused(paused);
}

void DeferredAudioDevice::Advance(double seconds) {
    Poll();
    // The null device needs time even after the switch, or the one-shots left on it would never
    // end.
    null_->Advance(seconds);
    if (real_) real_->Advance(seconds);
}

int64_t DeferredAudioDevice::outputFrame() const {
    Poll();
    return real_ ? real_->outputFrame() : -1;
}

bool DeferredAudioDevice::audible() const {
    Poll();
    return real_ && real_->audible();
}

}  // namespace eng
