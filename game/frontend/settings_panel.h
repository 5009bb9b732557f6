#pragma once
// SettingsPanel: the player's settings, opened from the main menu and the pause panel. Every
// setting is an integer in the save store (Preferences::Store), written and applied the moment it
// changes, and read back by what it drives when that starts, so it reaches every scene and
// survives a restart:
//   volMaster, volMusic, volEffects  0..100 (%), default 100: the audio system's gains
//   camLookSensitivity  10..500 (%, 100 = 1x): PlayCamera::lookSensitivity
//   camInvertY          0/1: PlayCamera::invertY
//   camDistance         150..600 (cm), default 320: PlayCamera::distance
//   showThiefSight      0/1, default 1: every ThiefSight
//   fullscreen          0/1: the window (the window loop follows the key while it runs)
//
// The rows are built at Awake under `rows`, top to bottom: the label, a "-" button, the value and
// a "+" button (a switch's buttons both flip it). One row is the current one (highlighted):
//   keyboard  the movement keys (W/S, arrows) choose the row, A/D and Left/Right change it,
//             Return flips a switch, Escape closes
//   gamepad   the D-pad or the left stick choose and change, A flips a switch, B or Start closes
//   pointer   a click on "-" or "+" changes that row (and makes it the current one)
// While the panel is open the UI's own pad navigation is held off (the panel moves its row
// instead), and Escape reaches the panel only: a pause panel under it stays open (PlayKeys is
// told through its `waitFor` list). The panel closes in LateUpdate, after every Update of the
// frame has seen it open.
//
// Designer fields:
//   rows         the object the rows are built under (a rect stretched across the box)
//   closeButton  the button that closes the panel
//   help         the line that names the keys of the device in use
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace eng::ui {
class Image;
}  // namespace eng::ui

namespace game {

class SettingsPanel : public eng::Component {
public:
    static constexpr const char* kFullscreenKey = "fullscreen";
    struct Setting {
        const char* key;
        const char* label;
        int min, max, step, defaultValue;
        enum class Show { Percent, Times, Metres, OnOff } show;
    };
    // Every setting, in the order of the rows.
    static const std::vector<Setting>& Settings();
    static const Setting* Find(const std::string& key);
    // The stored value of `key` (its default when unset), clamped into its range; 0 for a key
    // that is no setting.
    static int Get(const std::string& key);
    // Stores `value` (clamped) and flushes; applies every setting to `world`. Unknown keys are
    // ignored.
    static void Set(eng::World& world, const std::string& key, int value);
    // Pushes the stored settings to what they drive in `world` (cameras and the thieves' sight
    // for the keys the store holds, the sound's gains always).
    static void ApplyAll(eng::World& world);
    // "80%", "1.5x", "3.20 m", "On".
    static std::string Format(const Setting& s, int value);

    eng::GameObject* rows = nullptr;
    eng::GameObject* closeButton = nullptr;
    eng::ui::Text* help = nullptr;

    void btnOpenSettings();
    void btnCloseSettings();
    // One step of a row down (-1) or up (+1); a switch flips.
    void Step(const std::string& key, int direction);
    // The highlighted row (index into Settings()).
    int current() const { return current_; }
    void SetCurrent(int row);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<SettingsPanel>& t) {
        t.Field("rows", &SettingsPanel::rows)
            .Field("closeButton", &SettingsPanel::closeButton)
            .Field("help", &SettingsPanel::help)
            .Op("btnOpenSettings", &SettingsPanel::btnOpenSettings)
            .Op("btnCloseSettings", &SettingsPanel::btnCloseSettings);
    }

private:
    void Refresh();
    struct Row {
        std::string key;
        eng::ui::Image* back = nullptr;
        eng::ui::Text* value = nullptr;
    };
    std::vector<Row> rows_;
    int current_ = 0;
    // Held direction of the row keys and stick: the step repeats while it is held.
    int heldY_ = 0, heldX_ = 0;
    float repeatY_ = 0.f, repeatX_ = 0.f;
    int openedFrame_ = -1;
    bool closing_ = false;
};

}  // namespace game
