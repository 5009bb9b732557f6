#pragma once
// The compact house description of scene files: rooms on the floor plan with walls, door gaps and
// floors, expanded into plain object descriptions built from the scene's templates. The format is
// in docs/scenes.md ("Houses").
#include <string>

#include <nlohmann/json.hpp>

namespace eng::scene {

// Appends to `children` (an array) one object per room, each holding its floor, wall segments and
// doors as template uses. Returns false and fills `error` (naming the room and key) on bad input.
bool ExpandHouse(const nlohmann::ordered_json& house, nlohmann::ordered_json& children, std::string& error);

}  // namespace eng::scene
