#pragma once
// ControlsCard: the controls of play, written for the device the player uses now (keyboard and
// mouse, gamepad or touch) with the keys as they are bound (input::Input::bindings), so a
// rebound key shows at once.
//
// It fills `text` as soon as it is switched on (a panel's first frame already shows it) and keeps
// it current. With `firstPlayOnly`, `panel` opens when the component
// starts on the player's first play (the store key "controlsCardSeen" is then set, so it opens
// once per save) and stays closed later; `btnCloseCard` closes it. Without `firstPlayOnly` the
// component only fills its text (the pause panel's copy).
//
// Designer fields:
//   text           the label the controls are written into (rich text, keys in bold)
//   panel          the card's panel (may be none)
//   firstPlayOnly  default false
#include <string>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

namespace game {

class ControlsCard : public eng::Component {
public:
    static constexpr const char* kSeenKey = "controlsCardSeen";

    eng::ui::Text* text = nullptr;
    eng::GameObject* panel = nullptr;
    bool firstPlayOnly = false;

    // The controls text for `device` with `bindings`.
    static std::string Describe(const eng::input::Bindings& bindings, eng::input::Device device);

    void btnCloseCard();
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<ControlsCard>& t) {
        t.Field("text", &ControlsCard::text)
            .Field("panel", &ControlsCard::panel)
            .Field("firstPlayOnly", &ControlsCard::firstPlayOnly)
            .Op("btnCloseCard", &ControlsCard::btnCloseCard);
    }

private:
    void Refresh();
    std::string shown_;
};

}  // namespace game
