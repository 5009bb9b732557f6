/*
 * Turns each contact hook into a log entry that tests count or inspect, and optionally passes it
 * to a callback.
 */
#pragma once
// A component that records the contact hooks it receives, for the physics tests.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

struct ContactProbe : eng::Component {
    struct Entry {
        std::string kind;   // "enter", "exit", "collide"
        std::string other;  // the other object's name
        // Stays zero for trigger events, which carry no contact data.
        eng::Vec3 point{0.f};
        eng::Vec3 normal{0.f};
    };
    std::vector<Entry> log;
    std::function<void(const Entry&)> onEvent;

    void OnTriggerEnter(eng::Collider& c) override { Add({"enter", c.gameObject().name()}); }
    void OnTriggerExit(eng::Collider& c) override { Add({"exit", c.gameObject().name()}); }
    void OnCollisionEnter(const eng::Collision& c) override {
        Add({"collide", c.gameObject->name(), c.point, c.normal});
    }
    // An empty `other` matches every name.
    int Count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (const auto& e : log) n += e.kind == kind && (other.empty() || e.other == other);
        return n;
    }
    void Add(Entry e) {
        // Logged before the callback runs, so a handler that changes the scene already finds its
        // event in the log.
        log.push_back(e);
        if (onEvent) onEvent(e);
    }
};
