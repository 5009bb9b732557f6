#include "engine/scene/scene_checker.h"

#include <algorithm>
#include <filesystem>

namespace eng::scene {

CheckResult CheckScenes(const std::string& scenesDir) {
    namespace fs = std::filesystem;
    CheckResult r;
    std::error_code ec;
    if (!fs::is_directory(scenesDir, ec)) {
        r.problems.push_back({scenesDir, "", "", "", "no scenes folder here"});
        return r;
    }
    for (const auto& e : fs::directory_iterator(scenesDir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        r.files.push_back(e.path().stem().string());
    }
    std::sort(r.files.begin(), r.files.end());
    for (const auto& name : r.files) {
        if (!IsValidSceneName(name)) {
            r.problems.push_back({scenesDir + "/" + name + ".json", "", "", "", "not a usable scene name"});
            continue;
        }
        PrepareSceneFile(scenesDir, name, {}, r.problems);
    }
    return r;
}

}  // namespace eng::scene
