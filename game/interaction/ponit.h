#pragma once
// Ponit: a marker whose flag is cleared when it first becomes active. Nothing reads the flag.
#include "engine/core/component.h"

namespace game {

class Ponit : public eng::Component {
public:
    bool Assigned = false;
    void Start() override { Assigned = false; }
    static void Reflect(eng::TypeBuilder<Ponit>& t) { t.Field("Assigned", &Ponit::Assigned); }
};

}  // namespace game
