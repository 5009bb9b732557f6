/*
 * Works out where assets are read from and where per-user files go. FromProcess snapshots the
 * environment into a PathsEnvironment, and FindPaths works from that snapshot, joining the user
 * folders with the first asset candidate that holds scenes/. Separately, a mutex-guarded global
 * root serves AssetPath; FindPaths does not set it, so SetAssetRoot has to be called for the two
 * to agree.
 */
#include "engine/core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

#ifndef PH_ASSETS_FROM_BIN
// Joined to the folder of the binary, not the working directory; a build may define its own value.
#define PH_ASSETS_FROM_BIN "../share/prankhouse/assets"
#endif

namespace eng {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // Unset and empty variables look the same to callers.
    return v ? v : "";
}

bool IsAssetsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p / "scenes", ec);
}

std::string Under(const std::string& base, const char* leaf) {
    // An empty base stays empty; joining it would give a path relative to the working directory.
    return base.empty() ? std::string() : (fs::path(base) / leaf).string();
}

// XDG_PICTURES_DIR comes from the environment or from the user-dirs file the desktop writes
// (`XDG_PICTURES_DIR="$HOME/Pictures"`); only a "$HOME/..." or absolute value is taken.
std::string PicturesDir(const PathsEnvironment& env) {
    auto expand = [&](std::string v) -> std::string {
        if (v.rfind("$HOME", 0) == 0) return env.home.empty() ? "" : env.home + v.substr(5);
        return !v.empty() && v[0] == '/' ? v : "";
    };
    // A set variable is final: if it expands to nothing, neither the user-dirs file nor the
    // default is tried.
    if (!env.xdgPictures.empty()) return expand(env.xdgPictures);
    const std::string config = XdgBase(env.xdgConfig, env.home, ".config");
    if (!config.empty()) {
        std::ifstream in(fs::path(config) / "user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_PICTURES_DIR=\"";
        while (std::getline(in, line)) {
            // The size test keeps the key's own opening quote from passing as the closing one,
            // which would make the length below wrap around. For "$HOME/Pictures" the line has 33
            // characters and the key 18, leaving 14 for the value.
            if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
            const std::string v = expand(line.substr(key.size(), line.size() - key.size() - 1));
            if (!v.empty()) return v;
        }
    }
    return env.home.empty() ? "" : env.home + "/Pictures";
}

}  // namespace

std::string Paths::Asset(const std::string& relative) const {
    if (!relative.empty() && relative[0] == '/') return relative;
    return (fs::path(assets) / relative).string();
}

PathsEnvironment PathsEnvironment::FromProcess() {
    PathsEnvironment e;
    std::error_code ec;
    // On failure the path is empty, and AssetCandidates then offers no folders beside the binary.
    e.executable = fs::read_symlink("/proc/self/exe", ec).string();
    e.assetsOverride = Env("PH_ASSETS");
    e.home = Env("HOME");
    if (e.home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) e.home = pw->pw_dir;
    e.xdgData = Env("XDG_DATA_HOME");
    e.xdgCache = Env("XDG_CACHE_HOME");
    e.xdgState = Env("XDG_STATE_HOME");
    e.xdgConfig = Env("XDG_CONFIG_HOME");
    e.xdgPictures = Env("XDG_PICTURES_DIR");
    return e;
}

std::vector<std::string> AssetCandidates(const PathsEnvironment& env) {
    // An override is the sole candidate, so a wrong one makes FindPaths fail rather than fall
    // back.
    if (!env.assetsOverride.empty()) return {env.assetsOverride};
    std::vector<std::string> out;
    if (!env.executable.empty()) {
        const fs::path bin = fs::path(env.executable).parent_path();
        out.push_back((bin / "assets").string());
        // With the default, /usr/bin/game gives /usr/share/prankhouse/assets; the ".." is removed
        // textually, without touching the disk.
        out.push_back((bin / PH_ASSETS_FROM_BIN).lexically_normal().string());
    }
    return out;
}

std::string XdgBase(const std::string& value, const std::string& home, const char* fallback) {
    // A relative value is ignored in favour of the fallback under home.
    if (!value.empty() && value[0] == '/') return value;
    return home.empty() ? std::string() : (fs::path(home) / fallback).string();
}

Paths UserFolders(const PathsEnvironment& env) {
    Paths p;
    p.data = Under(XdgBase(env.xdgData, env.home, ".local/share"), "prankhouse");
    p.cache = Under(XdgBase(env.xdgCache, env.home, ".cache"), "prankhouse");
    p.state = Under(XdgBase(env.xdgState, env.home, ".local/state"), "prankhouse");
    p.pictures = Under(PicturesDir(env), "prankhouse");
    return p;
}

std::optional<Paths> FindPaths(const PathsEnvironment& env, std::string& error) {
    Paths p = UserFolders(env);
    const auto candidates = AssetCandidates(env);
    for (const auto& c : candidates)
        if (IsAssetsFolder(c)) {
            p.assets = c;
            break;
        }
    if (p.assets.empty()) {
        error = "no assets folder (one holding scenes/) found; looked in:";
        for (const auto& c : candidates) error += " " + c;
        if (candidates.empty()) error += " (nowhere: the binary's location is unknown)";
        if (env.assetsOverride.empty()) error += "; set PH_ASSETS to the folder";
        return std::nullopt;
    }
    return p;
}

namespace {
std::mutex gRootMutex;
std::string gRoot;
}  // namespace

void SetAssetRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(gRootMutex);
    gRoot = dir;
}

std::string AssetRoot() {
    {
        std::lock_guard<std::mutex> lock(gRootMutex);
        // The copy is made while the lock is held, so a concurrent SetAssetRoot cannot change it
        // midway.
        if (!gRoot.empty()) return gRoot;
    }
    const std::string env = Env("PH_ASSETS");
    return env.empty() ? "assets" : env;
}

std::string AssetPath(const std::string& relative) {
    return Paths{AssetRoot()}.Asset(relative);
}

}  // namespace eng
