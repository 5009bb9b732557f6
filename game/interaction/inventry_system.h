#pragma once
// InventrySystem: a designer's note of an object model and its name (ObjectManager's
// InventoryClass); nothing reads it.
#include <string>

#include "engine/core/reflect.h"

namespace game {

struct InventrySystem {
    eng::GameObject* ObjectModel = nullptr;
    std::string NameObject;

    static void Reflect(eng::TypeBuilder<InventrySystem>& t) {
        t.Field("ObjectModel", &InventrySystem::ObjectModel).Field("NameObject", &InventrySystem::NameObject);
    }
};

}  // namespace game
