#pragma once
// HintClass: one level's two hint texts, an entry of `HintClass` of HintManagerScript (index
// Level - 1).
#include <string>

#include "engine/core/reflect.h"

namespace game {

struct HintClass {
    std::string Hint1;
    std::string Hint2;

    static void Reflect(eng::TypeBuilder<HintClass>& t) {
        t.Field("Hint1", &HintClass::Hint1).Field("Hint2", &HintClass::Hint2);
    }
};

}  // namespace game
