#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   eng::Sequence GameManager::waitlevelComplete() {
//       co_await eng::Seconds(2.f);      // scaled game time; frozen at time scale 0
//       ShowPanel();
//       co_await eng::NextFrame();
//   }
//   StartSequence("waitlevelComplete", waitlevelComplete());
//
// Rules (enforced by the scheduler in World):
// - The body runs at once up to its first co_await, inside StartSequence.
// - Every wait lasts at least one frame, even Seconds(0).
// - Waits resume after the components' Update of the frame in which they fall due.
// - A sequence ends after its last step, when stopped by name, or when its component's object is
//   deactivated or destroyed. Stopping a sequence from inside itself ends it at its next co_await.
// - A member coroutine captures `this`; it is safe because the sequence never outlives its owner.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

class Component;
class SequenceScheduler;

enum class WaitClock : uint8_t { Frame, Scaled, Unscaled, Until };

struct SequenceState;

class Sequence {
public:
    struct promise_type {
        SequenceState* state = nullptr;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_{};
};

// One running sequence, owned by the scheduler.
struct SequenceState {
    Component* owner = nullptr;
    std::string name;
    Sequence::Handle handle{};
    WaitClock clock = WaitClock::Frame;
    double wakeAt = 0.0;    // seconds on `clock` (Scaled/Unscaled)
    uint64_t minFrame = 0;  // never resumes before this frame
    std::function<bool()> until;
    bool running = false;
    bool dead = false;
    SequenceScheduler* scheduler = nullptr;
};

struct WaitAwaiter {
    WaitClock clock;
    double seconds;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Waits `s` seconds of scaled game time (at least one frame).
inline WaitAwaiter Seconds(double s) {
    return {WaitClock::Scaled, s, {}};
}
// Waits `s` seconds of unscaled time, running on at time scale 0 (at least one frame).
inline WaitAwaiter RealSeconds(double s) {
    return {WaitClock::Unscaled, s, {}};
}
// Waits until the next frame.
inline WaitAwaiter NextFrame() {
    return {WaitClock::Frame, 0.0, {}};
}
// Waits until `pred` is true, checked once a frame from the next frame on.
inline WaitAwaiter WaitUntil(std::function<bool()> pred) {
    return {WaitClock::Until, 0.0, std::move(pred)};
}

}  // namespace eng
