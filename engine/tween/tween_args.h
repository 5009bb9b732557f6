#pragma once
// TweenArgs: the options table of a move-to or rotate-to tween. String keys, values of mixed
// types; a tween reads the keys it knows when it starts and ignores the rest.
//
// Keys read by TweenSystem::MoveTo / RotateTo (missing keys take the default):
//   "position"          vec3   MoveTo: target position (local or world, see "islocal")
//   "rotation"          vec3   RotateTo: target rotation as Euler angles in degrees
//   "time"              float  duration in seconds, default 1; <= 0 (or not finite) snaps at once
//   "delay"             float  seconds before the movement starts, default 0
//   "islocal"           bool   the target is relative to the parent, default false (world)
//   "easetype"          string easing by name (see EaseNames()), default "easeOutExpo";
//                              an unknown name is logged and taken as "linear"
//   "ignoretimescale"   bool   run on unscaled time, default false (scaled: frozen at scale 0)
//   "oncomplete"        string operation called by name when the tween ends (not when replaced)
//   "oncompletetarget"  object the object whose components receive "oncomplete"; default the
//                              tweened object (the first component that has the operation)
// A value of the wrong type for a known key is logged and the default is used.
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/fwd.h"
#include "engine/core/math.h"

namespace eng {

class TweenArgs {
public:
    using Value = std::variant<bool, int, float, Vec3, std::string, GameObject*>;

    // One overload per value type, so a literal keeps its type (true stays a bool).
    TweenArgs& Set(std::string key, bool v) { return Put(std::move(key), Value(v)); }
    TweenArgs& Set(std::string key, int v) { return Put(std::move(key), Value(v)); }
    TweenArgs& Set(std::string key, float v) { return Put(std::move(key), Value(v)); }
    TweenArgs& Set(std::string key, double v) { return Put(std::move(key), Value(static_cast<float>(v))); }
    TweenArgs& Set(std::string key, const Vec3& v) { return Put(std::move(key), Value(v)); }
    TweenArgs& Set(std::string key, std::string v) { return Put(std::move(key), Value(std::move(v))); }
    TweenArgs& Set(std::string key, const char* v) { return Put(std::move(key), Value(std::string(v))); }
    TweenArgs& Set(std::string key, GameObject* v) { return Put(std::move(key), Value(v)); }
    bool Has(std::string_view key) const { return values_.find(std::string(key)) != values_.end(); }
    void Remove(std::string_view key) { values_.erase(std::string(key)); }
    size_t size() const { return values_.size(); }
    const Value* Find(std::string_view key) const;

    // Typed reads: `fallback` when the key is missing or holds another type (ints read as floats).
    float GetFloat(std::string_view key, float fallback) const;
    bool GetBool(std::string_view key, bool fallback) const;
    Vec3 GetVec3(std::string_view key, const Vec3& fallback) const;
    std::string GetString(std::string_view key, const std::string& fallback) const;
    GameObject* GetObject(std::string_view key) const;

private:
    TweenArgs& Put(std::string key, Value v) {
        values_[std::move(key)] = std::move(v);
        return *this;
    }
    std::unordered_map<std::string, Value> values_;
};

// Easing names understood by "easetype".
const std::vector<std::string>& EaseNames();

}  // namespace eng
