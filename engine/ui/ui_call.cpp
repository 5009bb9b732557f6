/*
 * Checks and makes calls that scene data binds by name. FieldCodec::Read rejects unknown component
 * types and operations while the data is read. ResolveCall repeats the lookup at call time, now
 * with the target object, and Invoke either logs what it found missing or passes the operation to
 * the component.
 */
#include "engine/ui/ui_call.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

bool FieldCodec<ui::UiCall>::Read(const nlohmann::json& j, ui::UiCall& out, FieldContext& ctx,
                                  std::string& err) {
    // Works on a copy, so a failure at a later check leaves `out` as it was.
    ui::UiCall tmp = out;
    if (!ReadRecord(TypeInfoOf<ui::UiCall>(), &tmp, j, ctx, err)) return false;
    const TypeInfo* t = TypeRegistry::Get().Find(tmp.component);
    if (!t) {
        err = "component: unknown component type '" + tmp.component + "'";
        return false;
    }
    if (!t->FindOperation(tmp.operation)) {
        std::string ops;
        for (const auto& o : t->operations) ops += (ops.empty() ? "" : ", ") + o.name;
        err = "operation: " + tmp.component + " has no operation '" + tmp.operation +
              "' (it has: " + (ops.empty() ? "none" : ops) + ")";
        return false;
    }
    out = std::move(tmp);
    return true;
}

}  // namespace eng

namespace eng::ui {

Component* ResolveCall(const UiCall& call, std::string& error) {
    if (!call.target) {
        error = "no target object";
        return nullptr;
    }
    const TypeInfo* t = TypeRegistry::Get().Find(call.component);
    if (!t) {
        error = "unknown component type '" + call.component + "'";
        return nullptr;
    }
    Component* c = call.target->GetComponentOfType(*t);
    if (!c) {
        error = "'" + call.target->Path() + "' has no " + call.component;
        return nullptr;
    }
    // Asks the type of the component actually found, not the type looked up by name.
    if (!c->type().FindOperation(call.operation)) {
        error = call.component + " has no operation '" + call.operation + "'";
        return nullptr;
    }
    return c;
}

bool Invoke(const UiCall& call, std::string_view context) {
    std::string err;
    Component* c = ResolveCall(call, err);
    if (!c) {
        log::Error("'{}': call not made: {}", context, err);
        return false;
    }
    // False can also come from the operation itself, and in that case nothing is logged here.
    return c->CallOperation(call.operation);
}

}  // namespace eng::ui
