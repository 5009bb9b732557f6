#include "game/frontend/scene_fader.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace game {

void FadeToScene(eng::World& world, const std::string& name) {
    if (!world.scenes().LoadScene(name)) eng::log::Error("scene '{}' could not be loaded", name);
}

}  // namespace game
