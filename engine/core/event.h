#pragma once
// A multicast event: handlers are called in the order they were added.
//
//   eng::Event<> completed;
//   eng::Subscription sub = completed.Add([this] { Pay(); });   // in OnEnable
//   sub.Reset();                                                // in OnDisable
//   completed.Raise();
//
// Rules:
// - Raise calls every handler that is subscribed when it reaches it: a handler removed during a
//   raise (by itself or by another handler) is not called afterwards; a handler added during a
//   raise is first called by the next raise. Raising again from inside a handler is allowed.
// - A Subscription removes its handler when it is reset, reassigned or destroyed, so a component
//   that keeps its Subscription as a member is unsubscribed even when it is torn down without its
//   OnDisable. An Event may die before its Subscriptions and the other way round.
// - Main thread only; nothing is locked.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
// The part of an event that its subscriptions reach to remove themselves.
class EventCore {
public:
    virtual ~EventCore() = default;
    virtual void Remove(uint64_t id) = 0;
    virtual bool Has(uint64_t id) const = 0;
};
}  // namespace detail

// Owns one handler's place in an event. Move-only; empty when default-constructed.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : core_(std::move(core)), id_(id) {}
    Subscription(Subscription&& o) noexcept : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            core_ = std::move(o.core_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the handler (if the event still exists). Safe to call more than once.
    void Reset() {
        if (id_ != 0)
            if (auto c = core_.lock()) c->Remove(id_);
        core_.reset();
        id_ = 0;
    }
    // True while the handler is still subscribed.
    bool active() const {
        if (id_ == 0) return false;
        auto c = core_.lock();
        return c && c->Has(id_);
    }

private:
    std::weak_ptr<detail::EventCore> core_;
    uint64_t id_ = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds `h` at the end of the call order. Keep the result: dropping it unsubscribes at once.
    [[nodiscard]] Subscription Add(Handler h) {
        const uint64_t id = core_->nextId++;
        core_->slots.push_back({id, std::move(h)});
        return Subscription(core_, id);
    }

    // Calls the subscribed handlers in order (see the rules above).
    void Raise(Args... args) const {
        // Keep the core alive even if a handler destroys the event's owner.
        std::shared_ptr<Core> core = core_;
        ++core->depth;
        const size_t n = core->slots.size();
        for (size_t i = 0; i < n; ++i) {
            if (core->slots[i].id == 0) continue;
            // Copy: the handler may remove itself, which clears its slot's function.
            Handler h = core->slots[i].fn;
            h(args...);
        }
        if (--core->depth == 0) core->Compact();
    }

    size_t size() const {
        size_t n = 0;
        for (const auto& s : core_->slots) n += s.id != 0;
        return n;
    }
    bool empty() const { return size() == 0; }
    // Removes every handler; their Subscriptions become inactive.
    void Clear() {
        for (auto& s : core_->slots) s = {};
        if (core_->depth == 0) core_->Compact();
    }

private:
    struct Slot {
        uint64_t id = 0;  // 0: removed
        Handler fn;
    };
    struct Core : detail::EventCore {
        std::vector<Slot> slots;
        uint64_t nextId = 1;
        int depth = 0;
        void Remove(uint64_t id) override {
            for (auto& s : slots)
                if (s.id == id) {
                    s = {};
                    break;
                }
            if (depth == 0) Compact();
        }
        bool Has(uint64_t id) const override {
            for (const auto& s : slots)
                if (s.id == id) return true;
            return false;
        }
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
        }
    };
    std::shared_ptr<Core> core_;
};

}  // namespace eng
