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
        t.Field("target", &UiCall::target)
            .Field("component", &UiCall::component)
            .Field("operation", &UiCall::operation);
    }
};

}  // namespace eng::ui

namespace eng {
// Scene data names a registered component type and one of its operations; a typo in either fails
// the load (the target's holding that component is checked when the button wakes).
template <>
struct FieldCodec<ui::UiCall> {
    static constexpr const char* kName = "call";
    static bool Read(const nlohmann::json& j, ui::UiCall& out, FieldContext& ctx, std::string& err);
    static nlohmann::json Write(const ui::UiCall& v) { return WriteRecord(TypeInfoOf<ui::UiCall>(), &v); }
};
}  // namespace eng

namespace eng::ui {

// The component the call reaches, or nullptr with `error` saying what is missing.
Component* ResolveCall(const UiCall& call, std::string& error);
// Makes the call. Returns false (and logs, naming `context`) when it cannot be made.
bool Invoke(const UiCall& call, std::string_view context);

}  // namespace eng::ui
