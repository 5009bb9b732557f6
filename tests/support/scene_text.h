#pragma once
// Builds a scene written in a test into a world, as the scene manager builds a loaded one.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace test {

// Prepares the scene `text` (`fileLabel` names it in messages; template libraries come from
// `<scenesDir>/templates/`) and, when it has no problems, builds it into `world`. False, with the
// problems appended to `problems`, when it does not prepare.
inline bool BuildSceneText(eng::World& world, const std::string& text, const std::string& fileLabel,
                           const std::string& scenesDir, std::vector<eng::scene::Problem>& problems) {
    auto scene = eng::scene::PrepareSceneText(text, fileLabel, scenesDir, {}, problems);
    if (!scene) return false;
    world.BeginBuild();
    scene->Instantiate(world);
    world.EndBuild();
    return true;
}

}  // namespace test
