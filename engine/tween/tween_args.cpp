/*
 * Typed lookups over the string-keyed option map. The typed getters rely on As, which stays silent
 * for a missing key but logs a value of another type; in both cases the caller gets its fallback,
 * or null from GetObject.
 */
#include "engine/tween/tween_args.h"

#include "engine/core/log.h"

namespace eng {

namespace {
template <class T>
const T* As(const TweenArgs& a, std::string_view key) {
    const TweenArgs::Value* v = a.Find(key);
    if (!v) return nullptr;
    if (const T* t = std::get_if<T>(v)) return t;
    log::Warn("tween option \"{}\" has the wrong type; its default is used", key);
    return nullptr;
}
}  // namespace

const TweenArgs::Value* TweenArgs::Find(std::string_view key) const {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? nullptr : &it->second;
}

float TweenArgs::GetFloat(std::string_view key, float fallback) const {
    // Ints are handled before As, since Set("time", 2) stores an int, which As<float> would log as
    // a wrong type. Here it comes back as 2.0f.
    const Value* v = Find(key);
    if (v)
        if (const int* i = std::get_if<int>(v)) return static_cast<float>(*i);
    const float* f = As<float>(*this, key);
    return f ? *f : fallback;
}
bool TweenArgs::GetBool(std::string_view key, bool fallback) const {
    const bool* b = As<bool>(*this, key);
    return b ? *b : fallback;
}
Vec3 TweenArgs::GetVec3(std::string_view key, const Vec3& fallback) const {
    const Vec3* v = As<Vec3>(*this, key);
    return v ? *v : fallback;
}
std::string TweenArgs::GetString(std::string_view key, const std::string& fallback) const {
    const std::string* s = As<std::string>(*this, key);
    return s ? *s : fallback;
}
GameObject* TweenArgs::GetObject(std::string_view key) const {
    GameObject* const* o = As<GameObject*>(*this, key);
    return o ? *o : nullptr;
}

}  // namespace eng
