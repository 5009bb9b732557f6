#pragma once
// The scene checker behind `prankhouse check-scenes`: prepares every scene file of a folder
// exactly as a load would, and collects every problem of every file.
#include <string>
#include <vector>

#include "engine/scene/scene_loader.h"

namespace eng::scene {

struct CheckResult {
    std::vector<std::string> files;  // scene names checked, sorted
    std::vector<Problem> problems;   // in file order
};

// Checks every `*.json` directly in `scenesDir` (template libraries in templates/ are checked
// through the scenes that use them). A missing folder is one problem.
CheckResult CheckScenes(const std::string& scenesDir);

}  // namespace eng::scene
