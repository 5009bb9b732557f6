/*
 * Looks up reflected types, fields and operations by name, and turns records and references into
 * JSON and back. Reading a record finds each JSON key among the type's fields and calls that
 * field's setter, which may come back here to resolve a reference or read a nested record. Writing
 * goes the same way through the getters. A per-thread depth counter decides whether references are
 * written as paths or as ids.
 */
#include "engine/core/reflect.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

// Compares addresses, not names, which works because TypeInfoOf keeps a single TypeInfo per type.
// That type's own entry is in its bases, so a type is also itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    return std::find(bases.begin(), bases.end(), &other) != bases.end();
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry r;
    return r;
}

// Cuts the name to its last part, so "game::Door" is stored as "Door", and two namespaces can't
// both use one short name. The first registration keeps the name; a different type arriving later
// is logged and left out.
void TypeRegistry::Register(TypeInfo& info) {
    auto pos = info.name.rfind("::");
    if (pos != std::string::npos) info.name = info.name.substr(pos + 2);
    auto [it, inserted] = byName_.emplace(info.name, &info);
    if (!inserted && it->second != &info) log::Error("component type '{}' registered twice", info.name);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> v;
    for (const auto& [k, t] : byName_) v.push_back(t);
    // The map has no fixed order, so sorting by name makes the list repeatable.
    std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return v;
}

std::string DemangledShortName(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : t.name();
    // __cxa_demangle allocates its result with malloc, so it is released with free; a null result
    // is fine here.
    std::free(d);
    auto pos = s.rfind("::");
    return pos == std::string::npos ? s : s.substr(pos + 2);
}

namespace {
// A depth rather than a flag, so that an inner scope ending leaves the outer one active.
thread_local int refsByIdDepth = 0;
}  // namespace

ScopedRefsById::ScopedRefsById() {
    ++refsByIdDepth;
}
ScopedRefsById::~ScopedRefsById() {
    --refsByIdDepth;
}
bool ScopedRefsById::active() {
    return refsByIdDepth > 0;
}

nlohmann::json ObjectRefJson(const GameObject* o) {
    if (!o) return nullptr;
    if (ScopedRefsById::active()) return nlohmann::json{{"#id", o->id()}};
    return o->Path();
}

nlohmann::json ComponentRefJson(const Component* c) {
    if (!c) return nullptr;
    nlohmann::json j = ObjectRefJson(&c->gameObject());
    if (ScopedRefsById::active()) {
        const auto& all = c->gameObject().components();
        // The index tells apart several components of one type on the same object, which the
        // object reference alone can't do.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].get() == c) j["#component"] = i;
    }
    return j;
}

GameObject* ResolveObjectRef(const nlohmann::json& j, FieldContext& ctx, std::string& err) {
    GameObject* o = ctx.ResolveObject(j, err);
    // Keeps the context's own message when it gave one.
    if (!o && err.empty()) err = "reference to nothing: " + j.dump();
    return o;
}

Component* FindComponentOfType(GameObject& o, const TypeInfo& t) {
    return o.GetComponentOfType(t);
}

Component* FieldContext::ResolveComponent(const nlohmann::json& ref, const TypeInfo& type,
                                          std::string& error) {
    GameObject* o = ResolveObjectRef(ref, *this, error);
    if (!o) return nullptr;
    Component* c = FindComponentOfType(*o, type);
    if (!c) {
        const nlohmann::json r = ObjectRefJson(o);
        error = "object '" + (r.is_string() ? r.get<std::string>() : r.dump()) + "' has no " + type.name;
    }
    return c;
}

// Sets fields directly in `rec` in turn, so a failure leaves the earlier ones changed; the record
// codec therefore passes a copy. Each level puts its key in front of the error, giving for example
// "hints: [2]: text: expected a string".
bool ReadRecord(const TypeInfo& info, void* rec, const nlohmann::json& j, FieldContext& ctx,
                std::string& err) {
    if (!j.is_object()) {
        err = "expected an object with the fields of " + info.name;
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = info.FindField(it.key());
        if (!f) {
            err = "unknown field '" + it.key() + "' of " + info.name;
            return false;
        }
        std::string e;
        if (!f->set(rec, it.value(), ctx, e)) {
            err = it.key() + ": " + e;
            return false;
        }
    }
    return true;
}

nlohmann::json WriteRecord(const TypeInfo& info, const void* rec) {
    nlohmann::json o = nlohmann::json::object();
    for (const auto& f : info.fields) o[f.name] = f.get(rec);
    return o;
}

}  // namespace eng
