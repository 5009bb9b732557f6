#pragma once
// Where the game's files are: the read-only assets it ships with, and the user's own folders
// (save data, caches, the log, screenshots). Worked out once at start-up by the application and
// handed to the world as a service; nothing else reads the environment for these.
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct Paths {
    std::string assets;    // read-only: scenes/, fonts/, pictures/, ...
    std::string data;      // save data ($XDG_DATA_HOME/prankhouse)
    std::string cache;     // rebuildable files, e.g. navigation meshes ($XDG_CACHE_HOME/prankhouse)
    std::string state;     // the log ($XDG_STATE_HOME/prankhouse)
    std::string pictures;  // screenshots ($XDG_PICTURES_DIR, else ~/Pictures, in a prankhouse folder)

    // `relative` under the assets folder; an absolute path is returned as it is.
    std::string Asset(const std::string& relative) const;
};

// The process environment the lookup reads, kept apart so tests can give their own.
struct PathsEnvironment {
    std::string executable;      // the running binary (from /proc/self/exe)
    std::string assetsOverride;  // $PH_ASSETS: a developer's or packager's explicit folder
    std::string home, xdgData, xdgCache, xdgState, xdgConfig, xdgPictures;

    static PathsEnvironment FromProcess();
};

// The places an assets folder is looked for, in order: the override when given (and then only
// it), `assets` next to the binary (a build tree or an unpacked archive), and the install
// prefix's data folder (`<prefix>/share/prankhouse/assets` for `<prefix>/bin/prankhouse`).
std::vector<std::string> AssetCandidates(const PathsEnvironment& env);

// The user's own folders (data, cache, state, pictures); `assets` is left empty. A folder is ""
// only when there is no home folder and no absolute XDG variable for it.
Paths UserFolders(const PathsEnvironment& env);

// Every folder for this run. Without an assets folder (one holding `scenes/`), nullopt and
// `error` names every place that was looked in.
std::optional<Paths> FindPaths(const PathsEnvironment& env, std::string& error);

// An XDG base folder: the variable's value when it is an absolute path (the specification
// ignores relative ones), else `$HOME/<fallback>`, else "" when there is no home either.
std::string XdgBase(const std::string& value, const std::string& home, const char* fallback);

// The assets folder for loaders that run where no world is in reach (scene preparation reads
// models by asset path on the load worker). The application sets it from its Paths at start-up;
// until then it is $PH_ASSETS, else "assets" in the working folder. Safe from any thread.
void SetAssetRoot(const std::string& dir);
std::string AssetRoot();
// `relative` under AssetRoot(); an absolute path is returned as it is.
std::string AssetPath(const std::string& relative);

}  // namespace eng
