// Prepares any text as a scene file of the game (every component type of the game registered;
// template libraries from the assets folder). A refusal always says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<eng::scene::Problem> problems;
    auto scene =
        eng::scene::PrepareSceneText(text, "fuzz.json", PH_SOURCE_DIR "/assets/scenes", {}, problems);
    if (!scene && problems.empty()) std::abort();  // a refusal always says why
    for (const auto& p : problems) (void)p.Text();
    return 0;
}
