#pragma once
// Scene files: JSON descriptions of a scene's objects, loaded by scene name from
// `<assets>/scenes/<name>.json`. The format is described in docs/scenes.md.
//
// Preparing a scene reads the file, expands templates, and builds every object, component and
// field value in a private staging world, off the main thread if need be. Nothing of the running
// world is touched, so a bad file changes nothing: the problems are reported and the running
// scene goes on. Instantiating hands the staged objects over to the real world (cheap: no parsing
// and no field setting on the main thread).
//
// Component constructors run on the preparing thread: they must not touch devices or the world
// (do that in Awake).
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"

namespace eng::scene {

// One thing wrong with a scene file. Empty parts are left out of Text().
struct Problem {
    std::string file;          // the file at fault, as given to the loader (scene or template library)
    std::string object;        // slash path of the object, "" for file-level problems
    std::string component;     // component key ("Door", "AudioSource#2"), may be ""
    std::string field;         // field or key name, may be ""
    std::string message;       // what is wrong, and when obvious what to do
    std::string templateName;  // the template the object came from, "" when none
    bool reference = false;    // a reference that found nothing (or too much)
    // "assets/scenes/Level.json: object 'House/Door1' (template 'Door'), component 'Door',
    //  field 'openAngle': expected a number"
    std::string Text() const;
};

// The largest scene file or template library read: 4 MiB (the game's biggest is under 100 KiB;
// preparing takes about 150 times a file's size in memory). A larger one is refused before it is
// parsed, with its own message ("file too large: 5.0 MiB (scene files are limited to 4 MiB)").
inline constexpr std::size_t kMaxSceneFileBytes = std::size_t{4} << 20;

// Progress in 0..1 while preparing; may be empty.
using ProgressFn = std::function<void(float)>;

// Prepares the scene file `<scenesDir>/<name>.json`. Returns nullptr when any problem was found
// (all of them are appended to `problems`); a returned scene has no problems. `usedTemplates`,
// when given, receives "<library file>|<template name>" for every template expanded.
std::unique_ptr<PreparedScene> PrepareSceneFile(const std::string& scenesDir, const std::string& name,
                                                const ProgressFn& progress, std::vector<Problem>& problems,
                                                std::set<std::string>* usedTemplates = nullptr);
// As PrepareSceneFile, from text in memory. `fileLabel` names it in messages; template libraries
// named in "uses" are read from `<scenesDir>/templates/`.
std::unique_ptr<PreparedScene> PrepareSceneText(const std::string& text, const std::string& fileLabel,
                                                const std::string& scenesDir, const ProgressFn& progress,
                                                std::vector<Problem>& problems,
                                                std::set<std::string>* usedTemplates = nullptr);

// One line for a failed load: the first problem, and how many more there are.
std::string Summary(const std::vector<Problem>& problems);

// A scene or template library name is a plain file name: not empty, no slash or backslash, not
// starting with a dot, no control characters. Anything else is refused (never turned into a path).
bool IsValidSceneName(const std::string& name);

// The SceneSource of scene files in one folder (normally the assets folder's scenes/, see
// engine/core/paths.h).
class FileSceneSource final : public SceneSource {
public:
    explicit FileSceneSource(std::string scenesDir) : dir_(std::move(scenesDir)) {}
    bool Has(const std::string& name) const override;
    std::unique_ptr<PreparedScene> Prepare(const std::string& name,
                                           const std::function<void(float)>& progress,
                                           std::string& error) override;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace eng::scene
