#pragma once
// A call bound in scene data: the named operation `operation` of the component of type
// `component` on `target`, reached through Component::CallOperation. Buttons' onClick lists are
// made of these:
//   "onClick": [{"target": "GameManager", "component": "GameManager", "operation": "btn_pause"}]
#include <string>

#include "engine/core/reflect.h"

namespace eng::ui {

struct UiCall {
    GameObject* target = nullptr;
    std::string component;
    std::string operation;

    static void Reflect(TypeBuilder<UiCall>& t) {
        t.Field("target", &UiCall::target).Field("component", &UiCall::component).Field("operation", &UiCall::operation);
    }
};

// The component the call reaches, or nullptr with `error` saying what is missing.
Component* ResolveCall(const UiCall& call, std::string& error);
// Makes the call. Returns false (and logs, naming `context`) when it cannot be made.
bool Invoke(const UiCall& call, std::string_view context);

}  // namespace eng::ui
