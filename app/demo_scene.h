#pragma once
// "Demo House": the renderer's sample house with a small HUD (title panel, a minimap drawn by a
// second camera into a render target and shown on a raw image, a hint label and a button), so a
// window shows the renderer and the UI working together until the game's scenes exist.
#include <string>

namespace eng {
class World;
}

namespace app {

inline constexpr const char* kDemoScene = "Demo House";
void RegisterDemoScene(eng::World& world);

}  // namespace app
