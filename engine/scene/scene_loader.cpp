/*
 * Turns scene text into a staged world that can later be moved into the live one. A Loader parses
 * the text, gathers templates from libraries and from the scene, and expands every object into a
 * plain description. It then builds the objects with their components, and sets field values last.
 * Problems go into one list shared by all steps, and a scene is handed out only if that list did
 * not grow. The expanded JSON must stay alive and unchanged until the fields are set, because
 * pending components point into it.
 */
#include "engine/scene/scene_loader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/scene/house.h"

namespace eng::scene {

namespace fs = std::filesystem;
using OJson = nlohmann::ordered_json;

// Builds the text from whichever parts are filled. The first part after the file is joined with a
// colon and later ones with commas, as in "a.json: object 'Lamp' (template 'T'), component 'C',
// field 'x': message".
std::string Problem::Text() const {
    std::string s = file;
    if (!object.empty()) {
        s += ": object '" + object + "'";
        if (!templateName.empty()) s += " (template '" + templateName + "')";
    }
    if (!component.empty()) s += (object.empty() ? ": component '" : ", component '") + component + "'";
    if (!field.empty()) s += (object.empty() && component.empty() ? ": field '" : ", field '") + field + "'";
    s += ": " + message;
    return s;
}

// An empty list gives an empty string, which FileSceneSource::Prepare uses to tell that it needs a
// message of its own.
std::string Summary(const std::vector<Problem>& problems) {
    if (problems.empty()) return "";
    std::string s = problems.front().Text();
    if (problems.size() > 1)
        s += " (and " + std::to_string(problems.size() - 1) +
             " more; run 'prankhouse check-scenes' for the list)";
    return s;
}

// Names become file names inside the scenes folder, so separators, control characters and a
// leading dot are refused. Reading the bytes as unsigned keeps UTF-8 letters allowed; as signed
// values they could be negative and fall below 0x20.
bool IsValidSceneName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

namespace {

// Add drops problems beyond this many, and the loops in Run stop building and setting fields once
// the list is full.
constexpr size_t kMaxProblems = 500;
// Bounds the recursion of Expand and Build. The root objects are at depth 0.
constexpr int kMaxDepth = 64;

// "$template" is not written by hand: Expand leaves it as a mark so that Build can name the
// template in its problems. It has to be listed here, or every object made from a template would
// be reported for an unknown key.
const std::set<std::string>& ObjectKeys() {
    static const std::set<std::string> k{"name",       "template", "tag",      "active",   "layer",
                                         "persistent", "position", "rotation", "scale",    "components",
                                         "children",   "house",    "comment",  "$template"};
    return k;
}

std::string TooLargeMessage(std::uintmax_t bytes) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "file too large: %.1f MiB (scene files are limited to %.0f MiB)",
                  double(bytes) / (1024.0 * 1024.0), double(kMaxSceneFileBytes) / (1024.0 * 1024.0));
    return buf;
}

// Reads a whole file of at most kMaxSceneFileBytes; `error` says why not. Stops soon after the
// limit whatever the file is (a pipe, a device).
bool ReadText(const std::string& path, std::string& out, std::string& error) {
    // The size is asked first, to refuse a big file without reading it. When the size cannot be
    // had, the count kept while reading applies the same limit.
    out.clear();
    std::error_code ec;
    if (const std::uintmax_t size = fs::file_size(path, ec); !ec && size > kMaxSceneFileBytes) {
        error = TooLargeMessage(size);
        return false;
    }
    // Set in advance for the plain failures below. It stays set on success as well, so callers
    // must go by the return value. PrepareSceneFile compares against this exact wording.
    error = "cannot read the file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char buf[65536];
    // The last block is usually short, which makes read() fail although it delivered bytes;
    // gcount() keeps those. A file of 70000 bytes comes as 65536, then 4464, then nothing, which
    // ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        out.append(buf, static_cast<std::size_t>(in.gcount()));
        if (out.size() > kMaxSceneFileBytes) {
            error = TooLargeMessage(out.size());
            out.clear();
            return false;
        }
    }
    // Separates a read error from the normal end of the file, so half a file is never passed on as
    // a whole one.
    if (in.bad()) {
        out.clear();
        return false;
    }
    return true;
}

// Line and column (1-based) of byte offset `pos` in `text`.
// A value as JSON text for a message, cut to a readable length.
std::string Short(const OJson& v) {
    // 57 bytes and three dots make exactly the 60 that are let through uncut.
    std::string d = v.dump();
    return d.size() > 60 ? d.substr(0, 57) + "..." : d;
}

std::pair<size_t, size_t> LineCol(const std::string& text, size_t pos) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else
            ++col;
    }
    return {line, col};
}

// The JSON library's message without its "[json.exception.type_error.302] " prefix.
std::string LibraryMessage(const nlohmann::json::exception& e) {
    std::string what = e.what();
    // rfind with position 0 tests only the start of the text, so a message without the prefix is
    // returned whole.
    if (what.rfind("[json.exception.", 0) == 0)
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    return what;
}

// The staged result: a private world in build mode holding the scene's objects.
class FileScene final : public PreparedScene {
public:
    // The build begun here is not ended in this class: the staged objects wait in build mode until
    // Instantiate moves them to the real world.
    FileScene() : staging(std::make_unique<World>()) { staging->BeginBuild(); }
    // Works once, because the staged objects are moved and not copied. Dropping `staging` at the
    // end marks the scene as used, and staged() returns null from then on.
    void Instantiate(World& world) override {
        if (!staging) {
            log::Error("a prepared scene was instantiated twice; the second time does nothing");
            return;
        }
        world.BeginBuild();  // builds nest: the hooks run when the outermost build ends
        world.AdoptBuilt(*staging);
        // Runs after the adoption, when the objects belong to `world`, and before the outer build
        // ends.
        for (GameObject* o : persistentRoots) world.DontDestroyOnLoad(*o);
        world.EndBuild();
        staging.reset();
    }
    const World* staged() const override { return staging.get(); }
    std::unique_ptr<World> staging;
    std::vector<GameObject*> persistentRoots;
};

// A component that exists but has no field values yet. `fields` points into the expanded
// description held by Run, so that document may not be changed or destroyed before SetFields has
// gone through the list.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const OJson* fields;
    GameObject* owner;
    std::string key;
    std::string templateName;
};

// Holds the state of one preparation and is also the context through which field readers resolve
// references. Nothing is cleared between runs, so each text needs a Loader of its own.
class Loader final : public FieldContext {
public:
    Loader(std::string scenesDir, std::vector<Problem>& problems, std::set<std::string>* usedTemplates)
        : dir_(std::move(scenesDir)), problems_(problems), used_(usedTemplates) {}

    std::unique_ptr<PreparedScene> Run(const std::string& text, const std::string& fileLabel,
                                       const ProgressFn& progress) {
        // The list may already hold problems of other files, as when a whole folder is checked.
        // Success is therefore judged by whether the list grew, not by whether it is empty.
        const size_t before = problems_.size();
        file_ = fileLabel;
        auto report = [&](float p) {
            if (progress) progress(p);
        };
        OJson doc;
        if (!Parse(text, file_, doc)) return nullptr;
        report(0.05f);
        if (!doc.is_object()) {
            Add({file_, "", "", "",
                 "a scene file holds one JSON object with \"objects\" (and optionally \"templates\", "
                 "\"uses\")"});
            return nullptr;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& k = it.key();
            if (k != "objects" && k != "templates" && k != "uses" && k != "comment")
                Add({file_, "", "", k,
                     "unknown key; a scene file has \"objects\", \"templates\", \"uses\" and \"comment\""});
        }
        std::set<std::string> seenLibs;
        // Libraries come before the scene's own templates because a later entry replaces an
        // earlier one of the same name.
        if (doc.contains("uses")) LoadUses(doc["uses"], file_, seenLibs);
        if (doc.contains("templates")) AddTemplates(doc["templates"], file_);
        if (!doc.contains("objects") || !doc["objects"].is_array()) {
            Add({file_, "", "", "objects", "expected an array of objects"});
            return nullptr;
        }
        // Expand templates (and house descriptions) into plain object descriptions.
        OJson objects = OJson::array();
        for (const auto& d : doc["objects"]) {
            // Holds the templates being expanded for this object; it starts empty for each root.
            std::vector<std::string> stack;
            objects.push_back(Expand(d, "", stack, 0));
        }
        report(0.1f);
        // Stops before anything is built, so Build works only on descriptions that expanded
        // without a problem.
        if (problems_.size() > before) return nullptr;

        auto scene = std::make_unique<FileScene>();
        // A borrowed pointer: `scene` owns the world, so an early return below destroys everything
        // staged so far.
        staging_ = scene->staging.get();
        total_ = CountObjects(objects);
        progress_ = &progress;
        for (const auto& d : objects) {
            // Once the list is full, further problems would be dropped anyway, so the work ends
            // here.
            if (problems_.size() >= kMaxProblems) break;
            GameObject* o = Build(d, nullptr, 0);
            if (o) {
                roots_.push_back(o);
                if (d.contains("persistent") && d["persistent"].is_boolean() && d["persistent"].get<bool>())
                    scene->persistentRoots.push_back(o);
            }
        }
        // Field values last, so references may point at any object or component of the scene.
        const size_t n = pending_.size();
        // This stage covers progress from 0.6 to 1 and reports every 64 components: number 128 of
        // 256 gives 0.8.
        for (size_t i = 0; i < n && problems_.size() < kMaxProblems; ++i) {
            SetFields(pending_[i]);
            if (progress && (i % 64) == 0) progress(0.6f + 0.4f * float(i) / float(n));
        }
        if (problems_.size() > before) return nullptr;
        report(1.f);
        return scene;
    }

    // FieldContext: references are slash paths from a root object ("House/Kitchen/Door"), or
    // relative to the object holding the component ("." itself, "./Child", "../Sibling").
    GameObject* ResolveObject(const nlohmann::json& ref, std::string& error) override {
        // Marks the failure as a reference problem only if the value was a string. A number or an
        // object in its place is a plain mistake in the file, which CheckLibrary must not filter
        // out.
        GameObject* o = Resolve(ref, error);
        if (!o && ref.is_string()) refFailed_ = true;
        return o;
    }

    // Splits the path at slashes and walks it one part at a time. "House/Kitchen/Door" looks for
    // House among the roots, Kitchen among its children, then Door among those. It depends on all
    // objects being built and on `self_` being set for relative paths.
    GameObject* Resolve(const nlohmann::json& ref, std::string& error) {
        if (!ref.is_string()) {
            error =
                "expected a reference: a path like \"House/Door\", \"./Child\" or \"../Sibling\", or null";
            return nullptr;
        }
        const std::string s = ref.get<std::string>();
        if (s.empty()) {
            error = "empty reference (write null for none)";
            return nullptr;
        }
        std::vector<std::string> parts;
        size_t start = 0;
        // Keeps empty parts: "a//b" gives "a", "" and "b", and a trailing slash gives an empty
        // last part. The walk below reports them instead of skipping them.
        while (true) {
            size_t slash = s.find('/', start);
            parts.push_back(s.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        // `cur` null stands for the scene itself, whose children are the root objects.
        GameObject* cur = nullptr;
        size_t i = 0;
        // Only a path that begins with a dot part starts at the object holding the component; any
        // other starts at the roots.
        if (parts[0] == "." || parts[0] == "..") cur = self_;
        for (; i < parts.size(); ++i) {
            const std::string& p = parts[i];
            if (p == ".") continue;
            if (p == "..") {
                // Going up from a root leaves `cur` null, the scene itself, so "../Sibling"
                // written on a root searches the other roots. One more step up has nowhere to go.
                if (!cur) {
                    error = "reference '" + s + "' goes above the root objects";
                    return nullptr;
                }
                cur = cur->parent();
                continue;
            }
            if (p.empty()) {
                error = "reference '" + s + "' has an empty name part";
                return nullptr;
            }
            cur = FindAmong(cur ? cur->children() : roots_, p, s, error);
            if (!cur) return nullptr;
        }
        // Reached by a path that ends at the scene itself, such as ".." written on a root object.
        if (!cur) {
            error = "reference '" + s + "' names no object";
            return nullptr;
        }
        return cur;
    }

    // "Path#label" names the component written as "Type#label" on that object; a plain path
    // takes the object's first component of the field's type.
    Component* ResolveComponent(const nlohmann::json& ref, const TypeInfo& type,
                                std::string& error) override {
        if (!ref.is_string()) return FieldContext::ResolveComponent(ref, type, error);
        const std::string s = ref.get<std::string>();
        // Splits at the last '#': "House/Lamp#left" means the object "House/Lamp" and the label
        // "left".
        const auto hash = s.rfind('#');
        if (hash == std::string::npos) return FieldContext::ResolveComponent(ref, type, error);
        const std::string label = s.substr(hash + 1);
        GameObject* o = ResolveObject(nlohmann::json(s.substr(0, hash)), error);
        if (!o) return nullptr;
        // Labels are compared before types, so a label on a component of the wrong type gets its
        // own message. That case does not set `refFailed_`, since the target does exist.
        for (const auto& c : o->components()) {
            auto it = labels_.find(c.get());
            if (it == labels_.end() || it->second != label) continue;
            if (!c->type().IsA(type)) {
                error = "component '" + c->type().name + "#" + label + "' of '" + o->Path() + "' is not a " +
                        type.name;
                return nullptr;
            }
            return c.get();
        }
        error = "reference to nothing: object '" + o->Path() + "' has no component labelled '#" + label + "'";
        refFailed_ = true;
        return nullptr;
    }

private:
    void Add(Problem p) {
        if (problems_.size() < kMaxProblems) problems_.push_back(std::move(p));
    }

    // Counts every match instead of stopping at the first, so two objects of the same name give an
    // error rather than a silent choice between them.
    GameObject* FindAmong(const std::vector<GameObject*>& list, const std::string& name,
                          const std::string& whole, std::string& error) {
        GameObject* found = nullptr;
        int count = 0;
        for (GameObject* o : list)
            if (o->name() == name) {
                if (!found) found = o;
                ++count;
            }
        if (count == 0) {
            error = "reference to nothing: no object '" + name + "' on the path '" + whole + "'";
            return nullptr;
        }
        if (count > 1) {
            error = "ambiguous reference '" + whole + "': " + std::to_string(count) + " objects are named '" +
                    name + "' there; give them distinct names";
            return nullptr;
        }
        return found;
    }

    bool Parse(const std::string& text, const std::string& label, OJson& out) {
        try {
            out = OJson::parse(text, nullptr, true, /*ignore_comments=*/true);
            return true;
        } catch (const nlohmann::json::parse_error& e) {
            // The library counts the byte from 1, while LineCol takes an offset from 0. The test
            // for zero keeps the unsigned subtraction from wrapping.
            auto [line, col] = LineCol(text, e.byte > 0 ? e.byte - 1 : 0);
            std::string what = e.what();
            // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: " prefix.
            if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
            Add({label + ":" + std::to_string(line) + ":" + std::to_string(col), "", "", "",
                 "syntax error: " + what});
            return false;
        } catch (const nlohmann::json::exception& e) {
            // Well-formed text the library still refuses, such as a number beyond double's range
            // ("number overflow parsing '1e999'"): placed at the first occurrence of the quoted text.
            std::string what = LibraryMessage(e);
            std::string where = label;
            // Finds the text between the first two single quotes of the message. If there is no
            // such pair, or the text is not found, the problem carries the file name alone.
            const auto q = what.find('\'');
            const auto q2 = q == std::string::npos ? q : what.find('\'', q + 1);
            if (q2 != std::string::npos) {
                if (const auto at = text.find(what.substr(q + 1, q2 - q - 1)); at != std::string::npos) {
                    auto [line, col] = LineCol(text, at);
                    where += ":" + std::to_string(line) + ":" + std::to_string(col);
                }
            }
            Add({where, "", "", "", what});
            return false;
        }
    }

    // Loads the named libraries depth first, sharing `seen` across all levels. A bad entry is
    // reported and skipped, so the other libraries still load and show their own problems.
    void LoadUses(const OJson& uses, const std::string& from, std::set<std::string>& seen) {
        if (!uses.is_array()) {
            Add({from, "", "", "uses", "expected an array of template library names"});
            return;
        }
        for (const auto& u : uses) {
            if (!u.is_string() || !IsValidSceneName(u.get<std::string>())) {
                Add({from, "", "", "uses", "not a template library name: " + Short(u)});
                continue;
            }
            const std::string name = u.get<std::string>();
            // The name is marked before the file is read, so two libraries that use each other end
            // here instead of recursing forever.
            if (!seen.insert(name).second) continue;
            const std::string path = dir_ + "/templates/" + name + ".json";
            std::string text, why;
            if (!ReadText(path, text, why)) {
                // A file that exists but cannot be used is reported against itself; a missing one
                // is reported against the file that asked for it.
                if (std::error_code ec; fs::exists(path, ec))
                    Add({path, "", "", "", why});
                else
                    Add({from, "", "", "uses",
                         "no template library '" + name + "' (looked for " + path + ")"});
                continue;
            }
            OJson lib;
            if (!Parse(text, path, lib)) continue;
            if (!lib.is_object()) {
                Add({path, "", "", "", "a template library holds one JSON object with \"templates\""});
                continue;
            }
            for (auto it = lib.begin(); it != lib.end(); ++it)
                if (it.key() != "templates" && it.key() != "uses" && it.key() != "comment")
                    Add({path, "", "", it.key(),
                         "unknown key; a template library has \"templates\", \"uses\" and \"comment\""});
            // What a library uses is loaded before its own templates, so its own win over those of
            // the same name, just as a scene's do.
            if (lib.contains("uses")) LoadUses(lib["uses"], path, seen);
            if (lib.contains("templates")) AddTemplates(lib["templates"], path);
        }
    }

    void AddTemplates(const OJson& t, const std::string& from) {
        if (!t.is_object()) {
            Add({from, "", "", "templates", "expected an object of templates by name"});
            return;
        }
        for (auto it = t.begin(); it != t.end(); ++it) {
            if (!it.value().is_object()) {
                Add({from, "", "", "templates", "template '" + it.key() + "' must be an object description"});
                continue;
            }
            // A scene's own template replaces a library's of the same name.
            templates_[it.key()] = {it.value(), from};
        }
    }

    // A description without a usable name appears as "?", so a problem still shows where in the
    // tree it lies.
    static std::string JoinPath(const std::string& parent, const OJson& d) {
        std::string n =
            d.is_object() && d.contains("name") && d["name"].is_string() ? d["name"].get<std::string>() : "?";
        return parent.empty() ? n : parent + "/" + n;
    }

    // Use-site values replace the template's; components merge per field (null removes one);
    // children with a template child's name merge into it, others are added.
    static OJson Merge(const OJson& base, const OJson& over) {
        // Starts from a copy, so the stored template stays unchanged for its next use.
        OJson r = base;
        for (auto it = over.begin(); it != over.end(); ++it) {
            const std::string& k = it.key();
            const OJson& v = it.value();
            if (k == "components" && v.is_object() && r.contains(k) && r[k].is_object()) {
                OJson& rc = r[k];
                for (auto ci = v.begin(); ci != v.end(); ++ci) {
                    // Null removes a whole component. A null field value is different: it is
                    // copied over like any other value, which is how a reference is cleared.
                    if (ci.value().is_null())
                        rc.erase(ci.key());
                    else if (rc.contains(ci.key()) && rc[ci.key()].is_object() && ci.value().is_object())
                        for (auto fi = ci.value().begin(); fi != ci.value().end(); ++fi)
                            rc[ci.key()][fi.key()] = fi.value();
                    else
                        rc[ci.key()] = ci.value();
                }
            } else if (k == "children" && v.is_array() && r.contains(k) && r[k].is_array()) {
                OJson& rch = r[k];
                for (const auto& ch : v) {
                    bool merged = false;
                    // The first template child with the same name takes the merge, recursively. A
                    // child without a string name cannot be matched and is added as a new one.
                    if (ch.is_object() && ch.contains("name") && ch["name"].is_string())
                        for (auto& existing : rch)
                            if (existing.is_object() && existing.contains("name") &&
                                existing["name"] == ch["name"]) {
                                existing = Merge(existing, ch);
                                merged = true;
                                break;
                            }
                    if (!merged) rch.push_back(ch);
                }
            } else {
                // Everything else is replaced as a whole: a written position overrides all three
                // numbers of the template's.
                r[k] = v;
            }
        }
        return r;
    }

    // Returns a description free of "template" and "house" keys. The order matters: the template
    // is merged first, so a house inside a template works, and the house is expanded before the
    // children, so the templates named by its walls, floors and doors are resolved with them. On a
    // problem it reports and still returns an object, which lets the rest of the file be checked.
    OJson Expand(const OJson& def, const std::string& parentPath, std::vector<std::string>& stack,
                 int depth) {
        if (!def.is_object()) {
            Add({file_, parentPath.empty() ? "(root)" : parentPath, "", "",
                 "an object description must be a JSON object, got " + Short(def)});
            return OJson::object();
        }
        if (depth > kMaxDepth) {
            Add({file_, JoinPath(parentPath, def), "", "",
                 "objects nested deeper than " + std::to_string(kMaxDepth)});
            return OJson::object();
        }
        OJson d = def;
        if (d.contains("template")) {
            const OJson& tv = d["template"];
            const std::string path = JoinPath(parentPath, d);
            if (!tv.is_string()) {
                Add({file_, path, "", "template", "expected a template name"});
            } else {
                const std::string name = tv.get<std::string>();
                auto it = templates_.find(name);
                if (it == templates_.end()) {
                    Add({file_, path, "", "template", "unknown template '" + name + "'"});
                } else if (std::find(stack.begin(), stack.end(), name) != stack.end()) {
                    Add({file_, path, "", "template", "template '" + name + "' uses itself"});
                } else {
                    // Recorded as file and name, because libraries may hold templates of the same
                    // name; the scene checker builds the same key.
                    if (used_) used_->insert(it->second.file + "|" + name);
                    stack.push_back(name);
                    // The depth is passed on unchanged, as the template stands in for this object
                    // and is not a child of it.
                    OJson base = Expand(it->second.def, parentPath, stack, depth);
                    stack.pop_back();
                    // An object named neither at the use site nor in the template takes the
                    // template's name.
                    if (!base.contains("name")) base["name"] = name;
                    OJson rest = d;
                    rest.erase("template");
                    d = Merge(base, rest);
                    // Overwrites the mark left by an inner template, so problems name the one
                    // written at the use site.
                    d["$template"] = name;
                }
            }
            // Also removes a key that failed to resolve. Its problem is already recorded.
            d.erase("template");
        }
        const std::string path = JoinPath(parentPath, d);
        if (d.contains("house")) {
            std::string err;
            // Starts as null and becomes an array with the first room added. If ExpandHouse fails,
            // the rooms finished before the failure are dropped with it.
            OJson extra;
            if (!ExpandHouse(d["house"], extra, err))
                Add({file_, path, "", "house", err});
            else {
                if (!d.contains("children")) d["children"] = OJson::array();
                if (d["children"].is_array()) {
                    // A written child with a room's name is merged into that room (its keys
                    // over the room's, its children after the room's walls, floor and doors).
                    OJson& own = d["children"];
                    // Rooms without a written counterpart are appended. For the others the
                    // generated room is the base and the written keys are laid over it, and the
                    // result takes the place of the written child.
                    for (auto& c : extra) {
                        auto same = std::find_if(own.begin(), own.end(), [&](const OJson& o) {
                            return o.is_object() && o.contains("name") && o["name"] == c["name"];
                        });
                        if (same == own.end()) {
                            own.push_back(std::move(c));
                            continue;
                        }
                        OJson merged = std::move(c);
                        for (auto it = same->begin(); it != same->end(); ++it) {
                            if (it.key() == "children" && it->is_array()) {
                                for (const auto& k : *it) merged["children"].push_back(k);
                            } else if (it.key() == "components" && it->is_object() &&
                                       merged.contains("components")) {
                                // the room's own components stay beside the written ones
                                for (auto k = it->begin(); k != it->end(); ++k)
                                    merged["components"][k.key()] = *k;
                            } else {
                                merged[it.key()] = *it;
                            }
                        }
                        *same = std::move(merged);
                    }
                }
            }
            d.erase("house");
        }
        if (d.contains("children") && d["children"].is_array()) {
            OJson& ch = d["children"];
            // Children that came from a template were already expanded, so a second pass finds no
            // template or house in them. It matters for those added at the use site or by a house.
            for (auto& c : ch) c = Expand(c, path, stack, depth + 1);
        }
        return d;
    }

    // Counts the same tree that Build walks, nested children included, so the progress fraction
    // can reach its end.
    static size_t CountObjects(const OJson& list) {
        size_t n = 0;
        for (const auto& d : list) {
            ++n;
            if (d.is_object() && d.contains("children") && d["children"].is_array())
                n += CountObjects(d["children"]);
        }
        return n;
    }

    // False means either that the key is absent or that its value was bad; only the latter adds a
    // problem. In both cases the caller leaves the transform as it was.
    template <class V>
    bool ReadVec(const OJson& d, const char* key, const std::string& path, const std::string& tpl, V& out) {
        if (!d.contains(key)) return false;
        std::string err;
        // The field readers take the library's unordered JSON type, so the value is converted
        // first.
        nlohmann::json v = d[key];
        if (!FieldCodec<V>::Read(v, out, *this, err)) {
            Add({file_, path, "", key, err, tpl});
            return false;
        }
        return true;
    }

    // Creates the object even when its name or another key is bad, so one pass can report
    // everything wrong in it and below it. Nothing faulty gets out, because Run returns no scene
    // once a problem was added.
    GameObject* Build(const OJson& d, GameObject* parent, int depth) {
        const std::string tpl =
            d.contains("$template") && d["$template"].is_string() ? d["$template"].get<std::string>() : "";
        std::string name = "?";
        const std::string parentPath = parent ? parent->Path() : "";
        if (!d.contains("name") || !d["name"].is_string() || d["name"].get<std::string>().empty()) {
            Add({file_, JoinPath(parentPath, d), "", "name", "every object needs a name (a non-empty string)",
                 tpl});
        } else {
            name = d["name"].get<std::string>();
            // These names have a meaning in reference paths, so an object called ".." or "a/b"
            // could not be reached by one.
            if (name.find('/') != std::string::npos || name == "." || name == "..")
                Add({file_, JoinPath(parentPath, d), "", "name",
                     "a name may not contain '/' or be '.' or '..'", tpl});
        }
        GameObject& o = staging_->CreateObject(name, parent);
        const std::string path = o.Path();
        for (auto it = d.begin(); it != d.end(); ++it)
            if (!ObjectKeys().count(it.key()))
                Add({file_, path, "", it.key(),
                     "unknown key; an object has name, template, tag, active, layer, persistent, position, "
                     "rotation, "
                     "scale, components, children, house, comment",
                     tpl});
        if (d.contains("tag")) {
            if (d["tag"].is_string())
                o.SetTag(d["tag"].get<std::string>());
            else
                Add({file_, path, "", "tag", "expected a string", tpl});
        }
        if (d.contains("active")) {
            if (d["active"].is_boolean())
                o.SetActive(d["active"].get<bool>());
            else
                Add({file_, path, "", "active", "expected true or false", tpl});
        }
        if (d.contains("layer")) {
            // Takes only non-negative whole numbers: -1 and 1.5 fail the first test, and
            // 4294967296 fails the second, as it does not fit in 32 bits.
            if (d["layer"].is_number_unsigned() && d["layer"].get<uint64_t>() <= 0xffffffffu)
                o.SetLayer(d["layer"].get<uint32_t>());
            else
                Add({file_, path, "", "layer", "expected a whole number of layer bits (0 to 4294967295)",
                     tpl});
        }
        if (d.contains("persistent")) {
            // Only checks the value; Run reads it again to collect the roots to keep.
            if (!d["persistent"].is_boolean())
                Add({file_, path, "", "persistent", "expected true or false", tpl});
            else if (parent && d["persistent"].get<bool>())
                Add({file_, path, "", "persistent", "only root objects can be kept across scene changes",
                     tpl});
        }
        // Shared by position and scale. A leftover value cannot slip through, because it is used
        // only when ReadVec returned true.
        Vec3 v;
        if (ReadVec(d, "position", path, tpl, v)) o.transform().SetLocalPosition(v);
        Quat q;
        if (ReadVec(d, "rotation", path, tpl, q)) o.transform().SetLocalRotation(q);
        if (ReadVec(d, "scale", path, tpl, v)) o.transform().SetLocalScale(v);
        if (d.contains("components")) {
            const OJson& cs = d["components"];
            if (!cs.is_object()) {
                Add({file_, path, "", "components", "expected an object of components by type name", tpl});
            } else {
                // Goes in written order. A plain reference takes an object's first component of a
                // type, so that order can decide which one is meant.
                for (auto it = cs.begin(); it != cs.end(); ++it) AddComponent(o, it.key(), it.value(), tpl);
            }
        }
        ++built_;
        // This stage covers progress from 0.1 to 0.6: 64 objects of 128 give 0.35. The total is
        // raised to at least 1 to avoid dividing by zero.
        if (progress_ && *progress_ && (built_ % 64) == 0)
            (*progress_)(0.1f + 0.5f * float(built_) / float(std::max<size_t>(total_, 1)));
        // The depth limit here agrees with the one in Expand, which has already refused deeper
        // objects, so none is left out silently.
        if (d.contains("children")) {
            const OJson& ch = d["children"];
            if (!ch.is_array())
                Add({file_, path, "", "children", "expected an array of objects", tpl});
            else if (depth < kMaxDepth)
                for (const auto& c : ch) Build(c, &o, depth + 1);
        }
        return &o;
    }

    // Adds the component at once but leaves its values for SetFields, so that every reference
    // target exists by then. The key is a type name with an optional label: "Light#left" looks up
    // the type "Light" and remembers "left".
    void AddComponent(GameObject& o, const std::string& key, const OJson& fields, const std::string& tpl) {
        const std::string typeName = key.substr(0, key.find('#'));
        const TypeInfo* t = TypeRegistry::Get().Find(typeName);
        if (!t) {
            Add({file_, o.Path(), key, "", "unknown component type '" + typeName + "'" + Suggest(typeName),
                 tpl});
            return;
        }
        if (!t->isComponent || !t->create) {
            Add({file_, o.Path(), key, "", "'" + typeName + "' cannot be created from a scene file", tpl});
            return;
        }
        if (!fields.is_object()) {
            Add({file_, o.Path(), key, "", "expected an object of field values (use {} for none)", tpl});
            return;
        }
        Component& c = o.AddComponentOfType(*t);
        if (const auto hash = key.find('#'); hash != std::string::npos) labels_[&c] = key.substr(hash + 1);
        // "enabled" belongs to every component rather than to a type's field list, so it is
        // handled here and skipped in SetFields.
        if (fields.contains("enabled")) {
            if (fields["enabled"].is_boolean())
                c.SetEnabled(fields["enabled"].get<bool>());
            else
                Add({file_, o.Path(), key, "enabled", "expected true or false", tpl});
        }
        pending_.push_back({&c, t, &fields, &o, key, tpl});
    }

    // Compares names ignoring case only, so it helps with "pointlight" for "PointLight" but not
    // with a missing letter.
    static std::string Suggest(const std::string& name) {
        // A close registered name (same letters ignoring case) helps with typos.
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        for (const TypeInfo* t : TypeRegistry::Get().All()) {
            std::string n = t->name;
            std::transform(n.begin(), n.end(), n.begin(), ::tolower);
            if (n == lower) return "; did you mean '" + t->name + "'?";
        }
        return "; is its .cpp linked and does it use PH_REGISTER_COMPONENT?";
    }

    // Sets the written fields of one component; a field that is not written keeps the value the
    // component was created with. A bad field is reported and the next one tried.
    void SetFields(const PendingComponent& pc) {
        // The starting point for relative references, valid only during this call and cleared at
        // its end.
        self_ = pc.owner;
        const std::string path = pc.owner->Path();
        for (auto it = pc.fields->begin(); it != pc.fields->end(); ++it) {
            if (it.key() == "enabled") continue;
            const FieldInfo* f = pc.type->FindField(it.key());
            if (!f) {
                std::string known;
                for (const auto& fi : pc.type->fields) known += (known.empty() ? "" : ", ") + fi.name;
                Add({file_, path, pc.key, it.key(),
                     "unknown field of " + pc.type->name +
                         (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"),
                     pc.templateName});
                continue;
            }
            std::string err;
            nlohmann::json v = it.value();
            // Reset for every field, or one failed reference would mark later, unrelated problems
            // as reference problems too.
            refFailed_ = false;
            bool set = false;
            try {
                set = f->set(pc.component, v, *this, err);
            } catch (const nlohmann::json::exception& e) {
                // A conversion the field's reader did not check first: its value is refused, as any
                // other bad value would be.
                err = "bad value " + Short(it.value()) + ": " + LibraryMessage(e);
            }
            // Covers a refusal by the setter and a caught exception alike. The expected type is
            // added to the message, and the flag tells the scene checker whether a reference was
            // at fault.
            if (!set)
                Add({file_, path, pc.key, it.key(), err + " (" + f->typeName + ")", pc.templateName,
                     refFailed_});
        }
        self_ = nullptr;
    }

    std::string dir_;
    // The label of the scene being prepared. Problems found while expanding or building are filed
    // under it even when the faulty part came from a library.
    std::string file_;
    // Belongs to the caller and must outlive the Loader.
    std::vector<Problem>& problems_;
    // Remembers the defining file along with the definition, for the record of used templates.
    struct Template {
        OJson def;
        std::string file;
    };
    std::map<std::string, Template> templates_;
    // Null when the caller does not want to know which templates were used.
    std::set<std::string>* used_ = nullptr;
    bool refFailed_ = false;
    World* staging_ = nullptr;
    // The staged roots in file order, where absolute references start.
    std::vector<GameObject*> roots_;
    std::vector<PendingComponent> pending_;
    // Labels by component address, filled only for components written with a '#'.
    std::map<const Component*, std::string> labels_;
    GameObject* self_ = nullptr;
    size_t total_ = 0, built_ = 0;
    // Points at the callback passed to Run, so it is valid only during that call.
    const ProgressFn* progress_ = nullptr;
};

}  // namespace

std::unique_ptr<PreparedScene> PrepareSceneText(const std::string& text, const std::string& fileLabel,
                                                const std::string& scenesDir, const ProgressFn& progress,
                                                std::vector<Problem>& problems,
                                                std::set<std::string>* usedTemplates) {
    // Repeats the limit of ReadText for text that did not come from a file.
    if (text.size() > kMaxSceneFileBytes) {
        problems.push_back({fileLabel, "", "", "", TooLargeMessage(text.size())});
        return nullptr;
    }
    Loader l(scenesDir, problems, usedTemplates);
    // If an exception ends the run, the half-built staging world is destroyed on the way out and
    // the caller gets null.
    try {
        return l.Run(text, fileLabel, progress);
    } catch (const nlohmann::json::exception& e) {
        // The field-level catches name the field; this one is the net for the rest of the file.
        problems.push_back({fileLabel, "", "", "", LibraryMessage(e)});
        return nullptr;
    }
}

std::unique_ptr<PreparedScene> PrepareSceneFile(const std::string& scenesDir, const std::string& name,
                                                const ProgressFn& progress, std::vector<Problem>& problems,
                                                std::set<std::string>* usedTemplates) {
    // Checked before the path is put together, so a name with slashes never reaches the file
    // system.
    if (!IsValidSceneName(name)) {
        problems.push_back(
            {name, "", "", "", "not a scene name (a plain file name without slashes or a leading dot)"});
        return nullptr;
    }
    const std::string path = scenesDir + "/" + name + ".json";
    std::string text, why;
    if (!ReadText(path, text, why)) {
        problems.push_back(
            {path, "", "", "", why == "cannot read the file" ? "cannot read the scene file" : why});
        return nullptr;
    }
    return PrepareSceneText(text, path, scenesDir, progress, problems, usedTemplates);
}

// Looks only for the file and does not read it, so a scene can be present and still fail in
// Prepare. The error code overload reports trouble as false instead of throwing.
bool FileSceneSource::Has(const std::string& name) const {
    if (!IsValidSceneName(name)) return false;
    std::error_code ec;
    return fs::is_regular_file(dir_ + "/" + name + ".json", ec);
}

std::unique_ptr<PreparedScene> FileSceneSource::Prepare(const std::string& name,
                                                        const std::function<void(float)>& progress,
                                                        std::string& error) {
    std::vector<Problem> problems;
    auto scene = PrepareSceneFile(dir_, name, progress, problems);
    if (!scene) {
        // `error` is written only on failure. The fallback text covers a null result without a
        // recorded problem, so a failure always comes with a message.
        error = Summary(problems);
        if (error.empty()) error = "scene '" + name + "' could not be prepared";
    }
    return scene;
}

}  // namespace eng::scene
