/*
 * Runs the ordinary scene preparation over a whole folder and keeps the problems instead of the
 * scenes. CheckScenes prepares the scene files first, gathering the set of templates they used.
 * CheckLibrary then wraps each remaining template in a one-object scene and prepares that, so the
 * set must be complete before the libraries are visited.
 */
#include "engine/scene/scene_checker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace eng::scene {

namespace {

namespace fs = std::filesystem;

// Gives names without the extension, sorted because a directory is listed in no fixed order. If
// the folder cannot be opened, the error code overload yields an empty list.
std::vector<std::string> JsonFiles(const fs::path& dir) {
    std::vector<std::string> v;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") v.push_back(e.path().stem().string());
    std::sort(v.begin(), v.end());
    return v;
}

// Builds each template of library `lib` that no scene used, alone in a scene of its own.
void CheckLibrary(const std::string& scenesDir, const std::string& lib, const std::set<std::string>& used,
                  std::vector<Problem>& out) {
    const std::string path = scenesDir + "/templates/" + lib + ".json";
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Parses without exceptions and with comments allowed, so bad text shows up as a discarded
    // value.
    auto doc = nlohmann::ordered_json::parse(ss.str(), nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("templates") ||
        !doc["templates"].is_object()) {
        // Let the loader word the trouble with the library itself.
        nlohmann::ordered_json scene = {{"uses", {lib}}, {"objects", nlohmann::ordered_json::array()}};
        PrepareSceneText(scene.dump(), path, scenesDir, {}, out);
        return;
    }
    for (auto it = doc["templates"].begin(); it != doc["templates"].end(); ++it) {
        // The key must be spelt exactly as the loader records it: library path, a bar, then the
        // template name.
        if (used.count(path + "|" + it.key())) continue;
        nlohmann::ordered_json scene = {{"uses", {lib}},
                                        {"objects", {{{"template", it.key()}, {"name", it.key()}}}}};
        // A separate list lets reference problems be filtered out, since a template alone may
        // point at objects only a full scene has.
        std::vector<Problem> problems;
        PrepareSceneText(scene.dump(), path, scenesDir, {}, problems);
        for (auto& p : problems)
            if (!p.reference) out.push_back(std::move(p));
    }
}

}  // namespace

CheckResult CheckScenes(const std::string& scenesDir) {
    CheckResult r;
    std::error_code ec;
    if (!fs::is_directory(scenesDir, ec)) {
        r.problems.push_back({scenesDir, "", "", "", "no scenes folder here"});
        return r;
    }
    r.files = JsonFiles(scenesDir);
    std::set<std::string> used;
    for (const auto& name : r.files) {
        if (!IsValidSceneName(name)) {
            r.problems.push_back({scenesDir + "/" + name + ".json", "", "", "", "not a usable scene name"});
            continue;
        }
        PrepareSceneFile(scenesDir, name, {}, r.problems, &used);
    }
    // A missing templates folder gives an empty list, so it is no problem.
    for (const auto& lib : JsonFiles(fs::path(scenesDir) / "templates"))
        if (IsValidSceneName(lib)) CheckLibrary(scenesDir, lib, used, r.problems);
    return r;
}

}  // namespace eng::scene
