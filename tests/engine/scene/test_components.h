#pragma once
// Component types used by the scene loader tests (registered as "ProbeA", "Hinge", "Counter").
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace scenetest {

struct HintRow {
    std::string text;
    int price = 10;
    static void Reflect(eng::TypeBuilder<HintRow>& t) {
        t.Field("text", &HintRow::text).Field("price", &HintRow::price);
    }
};

class Hinge : public eng::Component {
public:
    float openAngle = 90.f;
    static void Reflect(eng::TypeBuilder<Hinge>& t) { t.Field("openAngle", &Hinge::openAngle); }
};

class ProbeA : public eng::Component {
public:
    int count = 1;
    float speed = 2.5f;
    bool loud = false;
    std::string label = "none";
    eng::Vec3 offset{0.f};
    std::vector<int> levels;
    std::vector<HintRow> hints;
    eng::GameObject* target = nullptr;
    Hinge* hinge = nullptr;
    std::vector<eng::GameObject*> points;
    static void Reflect(eng::TypeBuilder<ProbeA>& t) {
        t.Field("count", &ProbeA::count)
            .Field("speed", &ProbeA::speed)
            .Field("loud", &ProbeA::loud)
            .Field("label", &ProbeA::label)
            .Field("offset", &ProbeA::offset)
            .Field("levels", &ProbeA::levels)
            .Field("hints", &ProbeA::hints)
            .Field("target", &ProbeA::target)
            .Field("hinge", &ProbeA::hinge)
            .Field("points", &ProbeA::points);
    }
};

// Counts its lifecycle and runs a sequence that counts frames while its scene lives.
class Counter : public eng::Component {
public:
    int awakes = 0;
    static int sequenceSteps;  // steps taken by every Counter's sequence
    void Awake() override;
    void Start() override;
};

}  // namespace scenetest
