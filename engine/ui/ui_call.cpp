#include "engine/ui/ui_call.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng::ui {

Component* ResolveCall(const UiCall& call, std::string& error) {
    if (!call.target) { error = "no target object"; return nullptr; }
    const TypeInfo* t = TypeRegistry::Get().Find(call.component);
    if (!t) { error = "unknown component type '" + call.component + "'"; return nullptr; }
    Component* c = call.target->GetComponentOfType(*t);
    if (!c) { error = "'" + call.target->Path() + "' has no " + call.component; return nullptr; }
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
    return c->CallOperation(call.operation);
}

}  // namespace eng::ui
