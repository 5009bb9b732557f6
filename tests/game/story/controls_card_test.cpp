// The controls card names the key (or pad button) of every action a player uses in play, as it
// is bound now: a missing action, or a key that no longer does it after rebinding, misleads.
#include "game/story/controls_card.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/ui/text.h"

namespace {

namespace in = eng::input;

// The actions read in play (walking, the player's controller, the HUD's shortcuts, the thief
// camera); the arrows and the number row serve menus and the inventory and have their own glyphs.
const char* const kPlayActions[] = {in::kMoveForward, in::kMoveLeft,  in::kMoveBack, in::kMoveRight,
                                    in::kSprint,      in::kUse,       in::kAction,   in::kView,
                                    in::kHint,        in::kGuide,     in::kBriefing, in::kPause,
                                    in::kCamera,      in::kCameraNext};

std::string Bold(const std::string& name) {
    return "<b>" + name + "</b>";
}

TEST(ControlsCard, NamesTheKeyOfEveryPlayActionAsBound) {
    in::Bindings b = in::Bindings::Defaults();
    // Rebound: the card follows, and no longer names the old key for that action.
    b.SetPrimaryKey(in::kCamera, in::KeyFromName("K"));
    b.SetPrimaryKey(in::kCameraNext, in::KeyFromName("J"));
    const std::string card = game::ControlsCard::Describe(b, in::Device::KeyboardMouse);
    for (const char* action : kPlayActions) {
        SCOPED_TRACE(action);
        const in::Key k = b.PrimaryKey(action);
        ASSERT_NE(k, 0) << "no default key";
        EXPECT_NE(card.find(Bold(in::KeyName(k))), std::string::npos) << card;
    }
    EXPECT_NE(card.find("Thief camera <b>K</b>, next thief <b>J</b>"), std::string::npos) << card;
    EXPECT_EQ(card.find(Bold("C")), std::string::npos) << card;
    EXPECT_EQ(card.find(Bold("N")), std::string::npos) << card;
}

TEST(ControlsCard, NamesEveryBoundPadButtonAndLeavesOutTheUnbound) {
    in::Bindings b = in::Bindings::Defaults();
    const std::string unbound = game::ControlsCard::Describe(b, in::Device::Gamepad);
    for (const char* action : kPlayActions) {
        const in::PadButton p = b.PrimaryPad(action);
        if (p == in::PadButton::None) continue;
        SCOPED_TRACE(action);
        EXPECT_NE(unbound.find(Bold(in::PadButtonName(p))), std::string::npos) << unbound;
    }
    EXPECT_NE(unbound.find("Thief camera <b>LT</b>, next thief <b>RT</b>"), std::string::npos) << unbound;
    // A thief camera without pad buttons: the card says nothing of it rather than "(none)".
    b.SetPad(in::kCamera, {});
    b.SetPad(in::kCameraNext, {});
    const std::string none = game::ControlsCard::Describe(b, in::Device::Gamepad);
    EXPECT_EQ(none.find("Thief camera"), std::string::npos) << none;
    EXPECT_EQ(none.find("(none)"), std::string::npos) << none;
}

// The pause panel's copy lives on a panel that opens and closes: its first frame (the one that
// stays on screen while the window has lost focus) already shows the controls.
TEST(ControlsCard, AFreshlyOpenedPanelShowsTheControlsAtOnce) {
    eng::HostConfig c;
    c.input = c.ui = true;
    eng::Host host{c};
    eng::GameObject& panel = host.world().CreateObject("Pause");
    panel.SetActive(false);
    eng::GameObject& label = host.world().CreateObject("Controls", &panel);
    auto& text = label.AddComponent<eng::ui::Text>();
    label.AddComponent<game::ControlsCard>().text = &text;
    panel.SetActive(true);
    EXPECT_NE(text.text.find(Bold("Esc")), std::string::npos) << text.text;
}

}  // namespace
