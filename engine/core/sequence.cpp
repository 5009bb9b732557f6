/*
 * Runs components' coroutines and their delayed or repeating calls on the world's clock. Start
 * ties a coroutine frame to a state listed by both the scheduler and the owner, then resumes it up
 * to its first wait. Each wait writes its wake condition into that state through WaitAwaiter, and
 * Tick resumes the states whose condition holds. Ending takes two stages: Finish and KillInvoke
 * mark an entry dead and unlink it from its owner, and the end of Tick deletes it, so indices stay
 * valid during the walk.
 */
#include "engine/core/sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

// Rethrows the current exception only to learn its type for the log. The coroutine then goes to
// its final suspend point, so Resume finds it done and frees it.
void Sequence::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("sequence '{}' ended by an exception: {}", state ? state->name : "?", e.what());
    } catch (...) {
        log::Error("sequence '{}' ended by an unknown exception", state ? state->name : "?");
    }
    if (state) state->dead = true;
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

void WaitAwaiter::await_suspend(Sequence::Handle h) noexcept {
    SequenceState* s = h.promise().state;
    World& w = s->scheduler->world();
    s->clock = clock;
    // Asked for in frame 10, a wait can end in frame 11 at the earliest, whatever its seconds or
    // predicate say.
    s->minFrame = w.time().frameCount + 1;
    switch (clock) {
        case WaitClock::Scaled:
            s->wakeAt = w.time().time + seconds;
            break;
        case WaitClock::Unscaled:
            s->wakeAt = w.time().unscaledTime + seconds;
            break;
        case WaitClock::Until:
            s->until = until;
            break;
        case WaitClock::Frame:
            break;
    }
}

// ---- scheduler ----------------------------------------------------------------------------------

SequenceScheduler::~SequenceScheduler() {
    for (SequenceState* s : seqs_) {
        if (s->handle) s->handle.destroy();
        delete s;
    }
    for (InvokeState* s : invokes_) delete s;
}

void SequenceScheduler::Start(Component& owner, std::string_view name, Sequence seq) {
    auto h = seq.Release();
    if (!h) return;
    auto* s = new SequenceState();
    s->owner = &owner;
    s->name = std::string(name);
    s->handle = h;
    s->scheduler = this;
    // Must be set before the first resume: await_suspend reads the state from the promise without
    // a null check.
    h.promise().state = s;
    seqs_.push_back(s);
    owner.sequences_.push_back(s);
    Resume(s);  // runs up to the first wait
}

// While the body executes, `running` makes Finish only mark the state dead, because a coroutine
// frame may be destroyed only while suspended. The check after resume() then completes such a
// stop.
void SequenceScheduler::Resume(SequenceState* s) {
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done() || s->dead) Finish(s);
}

// Ends a sequence: frees its frame now unless it is executing (then when it suspends).
void SequenceScheduler::Finish(SequenceState* s) {
    s->dead = true;
    if (s->running) return;
    if (s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
    if (s->owner) {
        auto& v = s->owner->sequences_;
        auto it = std::find(v.begin(), v.end(), s);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
        s->owner = nullptr;
    }
    // The state itself is removed from seqs_ in Tick.
}

void SequenceScheduler::Kill(SequenceState* s) {
    if (!s->dead || s->owner) Finish(s);
}

void SequenceScheduler::KillAll(Component& owner) {
    // A copy, since Finish removes entries from the owner's own list.
    auto list = owner.sequences_;
    for (SequenceState* s : list) Finish(s);
}

void SequenceScheduler::AddInvoke(Component& owner, std::string_view operation, const OperationInfo* op,
                                  float delay, float period) {
    auto* s = new InvokeState();
    s->owner = &owner;
    s->operation = std::string(operation);
    s->op = op;
    // A negative delay counts as 0, and minFrame still holds the first call back to the next
    // frame. A period of 0 or less is stored as -1, meaning a single call.
    s->due = world_.time().time + std::max(0.f, delay);
    s->period = period > 0.f ? period : -1.f;
    s->minFrame = world_.time().frameCount + 1;
    invokes_.push_back(s);
    owner.invokes_.push_back(s);
}

void SequenceScheduler::KillInvoke(InvokeState* s) {
    s->dead = true;
    if (s->owner) {
        auto& v = s->owner->invokes_;
        auto it = std::find(v.begin(), v.end(), s);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
        s->owner = nullptr;
    }
}

void SequenceScheduler::KillAllInvokes(Component& owner) {
    auto list = owner.invokes_;
    for (InvokeState* s : list) KillInvoke(s);
}

size_t SequenceScheduler::sequenceCount() const {
    return static_cast<size_t>(std::count_if(seqs_.begin(), seqs_.end(), [](auto* s) { return !s->dead; }));
}

size_t SequenceScheduler::invokeCount() const {
    return static_cast<size_t>(
        std::count_if(invokes_.begin(), invokes_.end(), [](auto* s) { return !s->dead; }));
}

void SequenceScheduler::Tick() {
    const Time& t = world_.time();
    const uint64_t frame = t.frameCount;
    // Sequences started during this tick wait at least until the next frame (minFrame).
    const size_t n = seqs_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceState* s = seqs_[i];
        if (s->dead || frame < s->minFrame) continue;
        bool ready = false;
        switch (s->clock) {
            case WaitClock::Frame:
                ready = true;
                break;
            case WaitClock::Scaled:
                // The small tolerance keeps rounding in the summed frame times from costing an
                // extra frame.
                ready = t.time >= s->wakeAt - 1e-9;
                break;
            case WaitClock::Unscaled:
                ready = t.unscaledTime >= s->wakeAt - 1e-9;
                break;
            case WaitClock::Until:
                ready = !s->until || s->until();
                break;
        }
        if (!ready) continue;
        // Cleared before resuming, because the body may reach another WaitUntil and store a new
        // predicate here.
        s->until = nullptr;
        Resume(s);
    }
    const size_t m = invokes_.size();
    for (size_t i = 0; i < m; ++i) {
        InvokeState* s = invokes_[i];
        if (s->dead || frame < s->minFrame || t.time < s->due - 1e-9) continue;
        Component* owner = s->owner;
        if (s->period > 0.f) {
            // Counts from the due time, not from now, so lateness does not add up: due 1.0 with
            // period 0.5, called at 1.2, is next due at 1.5. After a long frame the missed calls
            // come one per frame.
            s->due += s->period;
            s->minFrame = frame + 1;
        } else {
            // Unlinked before the call, so the operation can schedule itself again; `owner` was
            // read first because this clears it.
            KillInvoke(s);
        }
        s->op->call(*owner);
    }
    std::erase_if(seqs_, [](SequenceState* s) {
        if (s->dead && !s->running && !s->owner) {
            delete s;
            return true;
        }
        return false;
    });
    std::erase_if(invokes_, [](InvokeState* s) {
        if (s->dead) {
            delete s;
            return true;
        }
        return false;
    });
}

}  // namespace eng
