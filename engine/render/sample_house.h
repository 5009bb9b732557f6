#pragma once
// A furnished sample house built in code: living room, kitchen, bedroom and hall with doors,
// stairs, a few characters posed by their animators, a light and a main camera. Used by the
// window until real scenes exist, by the golden-image test and by the frame benchmark.
#include <string>

namespace eng {

class World;

struct SampleHouseOptions {
    bool characters = true;   // a player-sized resident and two thieves
    bool particles = true;    // a splash and a footprint trail
    bool orbitCamera = true;  // the main camera circles slowly (else fixed)
};

// Builds the house into `w` (call inside BeginBuild/EndBuild or outside a frame).
void BuildSampleHouse(World& w, const SampleHouseOptions& opts = {});
// Registers "Demo House" with the world's SceneManager.
void RegisterSampleHouseScene(World& w, const std::string& name = "Demo House");

}  // namespace eng
