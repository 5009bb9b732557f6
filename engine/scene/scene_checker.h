#pragma once
// The scene checker behind `prankhouse check-scenes`: prepares every scene file of a folder
// exactly as a load would, and collects every problem of every file.
#include <string>
#include <vector>

#include "engine/scene/scene_loader.h"

namespace eng::scene {

struct CheckResult {
    std::vector<std::string> files;  // scene names checked, sorted
    std::vector<Problem> problems;   // in file order, then the template libraries'
};

// Checks every `*.json` directly in `scenesDir`, then every template of the libraries in
// `scenesDir/templates/` that no scene used: each is built alone, and every problem but a
// reference to something outside the template is reported (against the library file).
// A missing folder is one problem.
CheckResult CheckScenes(const std::string& scenesDir);

}  // namespace eng::scene
