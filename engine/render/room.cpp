/*
 * Enters a room in its world's registry on enable and takes it out on disable; in a world without
 * a registry both do nothing.
 */
#include "engine/render/room.h"

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

PH_REGISTER_COMPONENT_AS(eng::Room, "Room");

namespace eng {

void Room::OnEnable() {
    if (RenderScene* rs = RenderScene::Of(world())) {
        rs->rooms.Add(this);
        ++rs->roomVersion;
    }
}

void Room::OnDisable() {
    if (RenderScene* rs = RenderScene::Of(world())) {
        rs->rooms.Remove(this);
        ++rs->roomVersion;
    }
}

}  // namespace eng
