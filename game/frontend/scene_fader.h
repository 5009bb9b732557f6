#pragma once
// Changing scenes behind a fade -- MINIMAL STAND-IN, to be replaced by the scene fader of the
// front end (fade out, then load the named scene). Until then the scene is loaded directly.
#include <string>

namespace eng {
class World;
}

namespace game {

// Fades the screen out, then loads scene `name` (at the end of the frame).
void FadeToScene(eng::World& world, const std::string& name);

}  // namespace game
