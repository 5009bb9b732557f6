#pragma once
// A component that records every hook it receives, for lifecycle tests.
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    // Lines that start with `prefix` (e.g. one probe's name).
    std::vector<std::string> Of(const std::string& prefix) const {
        std::vector<std::string> v;
        for (const auto& l : lines)
            if (l.rfind(prefix + ".", 0) == 0) v.push_back(l.substr(prefix.size() + 1));
        return v;
    }
};

class Probe : public eng::Component {
public:
    Probe() = default;
    explicit Probe(Journal* j, std::string l = {}) : journal(j), label(std::move(l)) {}
    Journal* journal = nullptr;
    std::string label;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onStart;
    std::function<void(Probe&)> onAwake;

    void Awake() override {
        Log("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override {
        Log("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) {
        if (journal) journal->Add((label.empty() ? gameObject().name() : label) + "." + what);
    }
};

// Only overrides Update: must not be placed in the fixed or late tick lists.
class UpdateOnly : public eng::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

}  // namespace test
