#pragma once
// Reflection of designer fields and named operations.
//
// Every component type describes its designer-set fields (name, type, default = the member's
// initial value) and its named operations (button handlers, delayed-call targets) once, in a
// static `Reflect(TypeBuilder<T>&)`. The scene loader sets fields by name from scene data, and
// delayed calls and buttons reach operations by name. Plain records (a level's hint, a prank row)
// reflect the same way and can be nested in components, alone or in arrays.
//
//   class Door : public eng::Component {
//   public:
//       float openAngle = 90.f;      // degrees; default 90
//       eng::GameObject* frame = nullptr;
//       void Toggle();
//       static void Reflect(eng::TypeBuilder<Door>& t) {
//           t.Field("openAngle", &Door::openAngle).Field("frame", &Door::frame).Op("Toggle", &Door::Toggle);
//       }
//   };
//   PH_REGISTER_COMPONENT(Door);   // in door.cpp: makes "Door" creatable by name from scene files
#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace eng {

class Component;
class GameObject;
struct TypeInfo;

// What a field setter needs besides the value: the scene's object lookup for references.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // Resolves a reference value (as written in the scene file) to an object of the scene being
    // loaded or of the running world. Returns nullptr and fills `error` when nothing matches.
    virtual GameObject* ResolveObject(const nlohmann::json& ref, std::string& error) = 0;
    // Resolves a component reference to a component of `type` (or a type derived from it). By
    // default: the first such component of the object ResolveObject finds. A context may
    // understand more (the scene loader's "Path#label" picks a labelled component).
    virtual Component* ResolveComponent(const nlohmann::json& ref, const TypeInfo& type, std::string& error);
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages: "int", "float", "string", "vec3", "object", "Hint[]", ...
    // Sets the field of `obj` (a Component* for component types, else the record itself) from
    // `value`. Returns false and fills `error` (without the field name) on a wrong type or a
    // reference to nothing; the field is then left unchanged.
    std::function<bool(void* obj, const nlohmann::json& value, FieldContext& ctx, std::string& error)> set;
    // The current value as scene data (references as object names).
    std::function<nlohmann::json(const void* obj)> get;
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&)> call;
};

// Hook bits: which lifecycle hooks a component type overrides. Only those are ticked.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookTrigger = 1u << 3,    // OnTriggerEnter or OnTriggerExit
    kHookCollision = 1u << 4,  // OnCollisionEnter
};

struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    bool isComponent = false;
    uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Component types whose pointers this type can be used as (itself and its reflected bases).
    std::vector<const TypeInfo*> bases;

    const FieldInfo* FindField(std::string_view n) const;
    const OperationInfo* FindOperation(std::string_view n) const;
    bool IsA(const TypeInfo& other) const;
};

// The process-wide catalogue of component types creatable by name.
class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Register(TypeInfo& info);
    const TypeInfo* Find(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;

private:
    std::unordered_map<std::string, TypeInfo*> byName_;
};

std::string DemangledShortName(const std::type_info& t);

template <class T>
TypeInfo& TypeInfoOf();

// ---- value codecs ------------------------------------------------------------------------------
namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
concept HasReflect = requires {
    &T::Reflect;
};
}  // namespace detail

template <class T, class Enable = void>
struct FieldCodec;  // specialised below for every supported field type

template <>
struct FieldCodec<bool> {
    static constexpr const char* kName = "bool";
    static bool Read(const nlohmann::json& j, bool& out, FieldContext&, std::string& err) {
        if (!j.is_boolean()) {
            err = "expected true or false";
            return false;
        }
        out = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(const bool& v) { return v; }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* kName = "int";
    static bool Read(const nlohmann::json& j, T& out, FieldContext&, std::string& err) {
        if (!j.is_number_integer()) {
            err = "expected a whole number";
            return false;
        }
        // Out of the field's range is an error, not a silent wrap-around.
        const bool fits = j.is_number_unsigned()
                              ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                              : j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                                    (std::is_unsigned_v<T> ||
                                     j.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<T>::max()));
        if (!fits) {
            err = "whole number out of range (" + std::to_string(std::numeric_limits<T>::min()) + " to " +
                  std::to_string(std::numeric_limits<T>::max()) + ")";
            return false;
        }
        out = j.get<T>();
        return true;
    }
    static nlohmann::json Write(const T& v) { return v; }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr const char* kName = "enum";
    static bool Read(const nlohmann::json& j, T& out, FieldContext&, std::string& err) {
        if (!j.is_number_integer()) {
            err = "expected a whole number";
            return false;
        }
        const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                                 : j.get<int64_t>() >= INT_MIN && j.get<int64_t>() <= INT_MAX;
        if (!fits) {
            err = "whole number out of range";
            return false;
        }
        out = static_cast<T>(j.get<int>());
        return true;
    }
    static nlohmann::json Write(const T& v) { return static_cast<int>(v); }
};
// A JSON number as T when it fits T's range (1e300 does not fit a float: an error, never infinity).
template <class T, class Json>
bool NumberAs(const Json& j, T& out) {
    if (!j.is_number()) return false;
    const double d = j.template get<double>();
    if (!(d >= -static_cast<double>(std::numeric_limits<T>::max()) &&
          d <= static_cast<double>(std::numeric_limits<T>::max())))
        return false;
    out = static_cast<T>(d);
    return true;
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* kName = "float";
    static bool Read(const nlohmann::json& j, T& out, FieldContext&, std::string& err) {
        if (!j.is_number()) {
            err = "expected a number";
            return false;
        }
        if (!NumberAs(j, out)) {
            err = "number out of range";
            return false;
        }
        return true;
    }
    static nlohmann::json Write(const T& v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static constexpr const char* kName = "string";
    static bool Read(const nlohmann::json& j, std::string& out, FieldContext&, std::string& err) {
        if (!j.is_string()) {
            err = "expected a string";
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};
template <int N>
struct VecCodec {
    template <class V>
    static bool Read(const nlohmann::json& j, V& out, std::string& err) {
        if (!j.is_array() || j.size() != N) {
            err = "expected an array of " + std::to_string(N) + " numbers";
            return false;
        }
        for (int i = 0; i < N; ++i) {
            float v = 0.f;
            if (!NumberAs(j[i], v)) {
                err = "expected an array of " + std::to_string(N) + " numbers" +
                      (j[i].is_number() ? " (number out of range)" : "");
                return false;
            }
            out[i] = v;
        }
        return true;
    }
};
template <>
struct FieldCodec<Vec2> {
    static constexpr const char* kName = "vec2";
    static bool Read(const nlohmann::json& j, Vec2& o, FieldContext&, std::string& e) {
        return VecCodec<2>::Read(j, o, e);
    }
    static nlohmann::json Write(const Vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<Vec3> {
    static constexpr const char* kName = "vec3";
    static bool Read(const nlohmann::json& j, Vec3& o, FieldContext&, std::string& e) {
        return VecCodec<3>::Read(j, o, e);
    }
    static nlohmann::json Write(const Vec3& v) { return {v.x, v.y, v.z}; }
};
// Colours are vec4 (r, g, b, a in 0..1); three numbers mean opaque.
template <>
struct FieldCodec<Vec4> {
    static constexpr const char* kName = "vec4";
    static bool Read(const nlohmann::json& j, Vec4& o, FieldContext&, std::string& e) {
        if (j.is_array() && j.size() == 3) {
            Vec3 v;
            if (!VecCodec<3>::Read(j, v, e)) return false;
            o = Vec4(v, 1.f);
            return true;
        }
        return VecCodec<4>::Read(j, o, e);
    }
    static nlohmann::json Write(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
// Rotations are written as Euler angles in degrees [x, y, z].
template <>
struct FieldCodec<Quat> {
    static constexpr const char* kName = "rotation";
    static bool Read(const nlohmann::json& j, Quat& o, FieldContext&, std::string& e) {
        Vec3 d;
        if (!VecCodec<3>::Read(j, d, e)) return false;
        o = EulerDegrees(d);
        return true;
    }
    static nlohmann::json Write(const Quat& q) {
        Vec3 d = ToEulerDegrees(q);
        return {d.x, d.y, d.z};
    }
};

// References are written as the object's path. While a ScopedRefsById lives on this thread they
// are written as {"#id": <object id>} instead (component references add "#component": <index in
// the object's components>), which copies of objects resolve exactly even when several objects
// share a path or an object holds several components of one type.
nlohmann::json ObjectRefJson(const GameObject* o);
class ScopedRefsById {
public:
    ScopedRefsById();
    ~ScopedRefsById();
    ScopedRefsById(const ScopedRefsById&) = delete;
    ScopedRefsById& operator=(const ScopedRefsById&) = delete;
    static bool active();
};
GameObject* ResolveObjectRef(const nlohmann::json& j, FieldContext& ctx, std::string& err);
Component* FindComponentOfType(GameObject& o, const TypeInfo& t);
nlohmann::json ComponentRefJson(const Component* c);

template <>
struct FieldCodec<GameObject*> {
    static constexpr const char* kName = "object";
    static bool Read(const nlohmann::json& j, GameObject*& out, FieldContext& ctx, std::string& err) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        GameObject* o = ResolveObjectRef(j, ctx, err);
        if (!o) return false;
        out = o;
        return true;
    }
    static nlohmann::json Write(GameObject* const& v) { return ObjectRefJson(v); }
};
// A reference to a component: written as the object reference; the object's first component of
// the field's type is taken (see FieldContext::ResolveComponent).
template <class C>
struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr const char* kName = "component";
    static bool Read(const nlohmann::json& j, C*& out, FieldContext& ctx, std::string& err) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        Component* c = ctx.ResolveComponent(j, TypeInfoOf<C>(), err);
        if (!c) return false;
        out = static_cast<C*>(c);
        return true;
    }
    static nlohmann::json Write(C* const& v) { return ComponentRefJson(v); }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* kName = "array";
    static bool Read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx, std::string& err) {
        if (!j.is_array()) {
            err = "expected an array";
            return false;
        }
        std::vector<T> tmp;
        tmp.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T v{};
            if (!FieldCodec<T>::Read(j[i], v, ctx, err)) {
                err = "[" + std::to_string(i) + "]: " + err;
                return false;
            }
            tmp.push_back(std::move(v));
        }
        out = std::move(tmp);
        return true;
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
};
// Plain records with their own Reflect: written as a JSON object of their fields by name.
// Unnamed fields keep their defaults; an unknown field name is an error.
bool ReadRecord(const TypeInfo& info, void* rec, const nlohmann::json& j, FieldContext& ctx,
                std::string& err);
nlohmann::json WriteRecord(const TypeInfo& info, const void* rec);
template <class R>
struct FieldCodec<
    R, std::enable_if_t<std::is_class_v<R> && !std::is_base_of_v<Component, R> && detail::HasReflect<R>>> {
    static constexpr const char* kName = "record";
    static bool Read(const nlohmann::json& j, R& out, FieldContext& ctx, std::string& err) {
        R tmp = out;
        if (!ReadRecord(TypeInfoOf<R>(), &tmp, j, ctx, err)) return false;
        out = std::move(tmp);
        return true;
    }
    static nlohmann::json Write(const R& v) { return WriteRecord(TypeInfoOf<R>(), &v); }
};

// ---- building a type's description ----------------------------------------------------------------
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = TypeNameOf<M>();
        f.set = [member](void* obj, const nlohmann::json& v, FieldContext& ctx, std::string& err) {
            return FieldCodec<M>::Read(v, Self(obj)->*member, ctx, err);
        };
        f.get = [member](const void* obj) {
            return FieldCodec<M>::Write(Self(const_cast<void*>(obj))->*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& Op(const char* name, void (T::*fn)()) {
        static_assert(std::is_base_of_v<Component, T>, "operations belong to components");
        info_.operations.push_back({name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    // Takes over the fields and operations of a reflected base component.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& b = TypeInfoOf<B>();
        for (const auto& f : b.fields) info_.fields.push_back(f);
        for (const auto& o : b.operations) info_.operations.push_back(o);
        for (const auto* bb : b.bases) info_.bases.push_back(bb);
        return *this;
    }

private:
    static T* Self(void* obj) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(obj));
        else
            return static_cast<T*>(obj);
    }
    template <class M>
    static std::string TypeNameOf() {
        if constexpr (detail::IsVector<M>::value)
            return TypeNameOf<typename M::value_type>() + "[]";
        else if constexpr (std::is_class_v<M> && detail::HasReflect<M>)
            return TypeInfoOf<M>().name;
        else
            return FieldCodec<M>::kName;
    }
    TypeInfo& info_;
};

template <class T>
constexpr uint32_t HookMaskOf();

template <class T>
TypeInfo& TypeInfoOf() {
    static TypeInfo* info = [] {
        auto* i = new TypeInfo();  // lives for the process, like the types themselves
        i->name = DemangledShortName(typeid(T));
        i->cppType = &typeid(T);
        i->isComponent = std::is_base_of_v<Component, T>;
        if constexpr (std::is_base_of_v<Component, T>) {
            i->hooks = HookMaskOf<T>();
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                i->create = [] { return std::unique_ptr<Component>(new T()); };
        }
        i->bases.push_back(i);
        if constexpr (detail::HasReflect<T>) {
            TypeBuilder<T> b(*i);
            T::Reflect(b);
        }
        return i;
    }();
    return *info;
}

template <class T>
struct TypeRegistrar {
    explicit TypeRegistrar(const char* name) {
        TypeInfo& i = TypeInfoOf<T>();
        i.name = name;
        TypeRegistry::Get().Register(i);
    }
};

}  // namespace eng

// Makes a component type creatable by name from scene files. Use once, in the type's .cpp file,
// at namespace scope (outside any namespace). The game is linked as an object library so these
// registrations are never dropped by the linker.
#define PH_REGISTER_COMPONENT(Type) PH_REGISTER_COMPONENT_AS(Type, #Type)
#define PH_REGISTER_COMPONENT_AS(Type, Name)                                             \
    static const ::eng::TypeRegistrar<Type> PH_CONCAT(ph_type_registrar_, __COUNTER__) { \
        Name                                                                             \
    }
#define PH_CONCAT_(a, b) a##b
#define PH_CONCAT(a, b) PH_CONCAT_(a, b)
