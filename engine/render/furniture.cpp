/*
 * Compares kind with a fixed chain of names at Awake, calls the matching builder and keeps the
 * address of the object it returns. The match is exact, case included, so "sofa" ends in the
 * warning and leaves model_ null.
 */
#include "engine/render/furniture.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/models.h"

PH_REGISTER_COMPONENT_AS(eng::Furniture, "Furniture");

namespace eng {

void Furniture::Awake() {
    World& w = world();
    // A zero position with this object as parent leaves the placing to the object's own transform,
    // and each builder below receives the same place.
    const models::Place at{Vec3(0.f), 0.f, &gameObject()};
    if (kind == "Sofa")
        model_ = &models::Sofa(w, at, color, "Model");
    else if (kind == "Table")
        model_ = &models::Table(w, at, color, "Model");
    else if (kind == "Chair")
        model_ = &models::Chair(w, at, color, "Model");
    else if (kind == "Bed")
        model_ = &models::Bed(w, at, color, "Model");
    else if (kind == "Shelf")
        model_ = &models::Shelf(w, at, color, "Model");
    else if (kind == "Oven")
        model_ = &models::Oven(w, at, "Model");
    else if (kind == "Lamp")
        model_ = &models::Lamp(w, at, "Model");
    else if (kind == "Plant")
        model_ = &models::Plant(w, at, "Model");
    else if (kind == "Stairs")
        model_ = &models::Stairs(w, at, 10, 0.18f, 0.28f, 1.0f, color, "Model");
    else if (kind == "Door")
        model_ = &models::DoorWithFrame(w, at, 0.9f, 2.1f, color, "Model");
    else
        log::Warn("Furniture on '{}': unknown kind '{}'", gameObject().Path(), kind);
}

}  // namespace eng
