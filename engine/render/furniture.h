#pragma once
// A piece of furniture for scene files: builds one of the model builders of models.h as a child
// object "Model" of this object at Awake (the object's transform places it; parts are static and
// batched, except a door's leaf). Added by code, add it inside World::BeginBuild/EndBuild so
// the fields are set before Awake builds the model.
//
// Designer fields:
//   kind    "Sofa", "Table", "Chair", "Bed", "Shelf", "Oven", "Lamp", "Plant", "Stairs", "Door"
//           (a door in its frame; its leaf hangs on the child "Model/Hinge"). An unknown kind is
//           logged and builds nothing.
//   color   RGBA 0..1 of the main surface; all zero (default): the model's own colour
#include <string>

#include "engine/core/component.h"

namespace eng {

class Furniture : public Component {
public:
    std::string kind;
    Vec4 color{0.f};

    // The built model (null before Awake or for an unknown kind).
    GameObject* model() const { return model_; }

    void Awake() override;

    static void Reflect(TypeBuilder<Furniture>& t) {
        t.Field("kind", &Furniture::kind).Field("color", &Furniture::color);
    }

private:
    GameObject* model_ = nullptr;
};

}  // namespace eng
