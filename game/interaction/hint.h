#pragma once
// Hint: one level's hint price, an entry of `hintClass` of LevelManager (index Level - 1).
#include "engine/core/reflect.h"

namespace game {

struct Hint {
    int HintValue = 0;  // diamonds; price of the level's first hint (each purchase doubles it)

    static void Reflect(eng::TypeBuilder<Hint>& t) { t.Field("HintValue", &Hint::HintValue); }
};

}  // namespace game
