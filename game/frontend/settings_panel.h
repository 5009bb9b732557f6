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
//   renderScale         0 (Auto) or 60..100 (%): the 3D scene's resolution scale (the window
//                       loop follows the key while it runs; --render-scale wins for its run)
//
// The rows are built at Awake under `rows`, top to bottom: the label, a "-" button, the value and
// a "+" button (a switch's buttons both flip it). One row is the current one (highlighted):
//   keyboard  the movement keys (W/S, arrows) choose the row, A/D and Left/Right change it,
//             Return flips a switch, Escape closes
//   gamepad   the D-pad or the left stick choose and change, A flips a switch, B or Start closes
//   pointer   a click on "-" or "+" changes that row (and makes it the current one)
// The current row's "-" and "+" show the keys that press them (A and D, the D-pad's Left and
// Right; engine/ui/input_hint.h), the controls row's button and the controls page's current cell
// show Submit's (Enter, A): a row key presses the current row's button as a click would.
// While the panel is open the UI's own pad navigation is held off (the panel moves its row
// instead), and Escape reaches the panel only: a pause panel under it stays open (PlayKeys is
// told through its `waitFor` list). The panel closes in LateUpdate, after every Update of the
// frame has seen it open.
//
// The last row, Controls, opens the controls page in the same box (the rows make way for it): the
// rebindable actions (game/frontend/key_bindings.h) in two columns, each with its key and (but
// movement, which is the left stick) its pad button, and "Reset to defaults". Choosing an
// action's key (Return, pad A, or a click on it) waits for a key: the next key pressed is the
// action's (a clash is resolved and told on the help line; a key kept for the game is refused
// there and the wait goes on); Escape, pad B or Start end the wait. Choosing its pad button waits
// for a pad button the same way (Escape or pad B end the wait). The new key or button is stored
// at once and shows on every badge. Left and right step from an action's key to its pad button
// and on to the next column. On this page Escape, B, Start and the close button (then labelled
// "Back") go back to the settings' rows.
//
// Designer fields:
//   rows         the object the rows are built under (a rect stretched across the box); the
//                controls page is built beside it with the same rect
//   closeButton  the button that closes the panel (its child "Label" reads Close or Back)
//   help         the line that names the keys of the device in use
//   title        the box's title (Settings or Controls); may be unset
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace eng::ui {
class Button;
class Image;
class InputHint;
}  // namespace eng::ui
namespace eng::input {
class Input;
}  // namespace eng::input

namespace game {

class SettingsPanel : public eng::Component {
public:
    static constexpr const char* kFullscreenKey = "fullscreen";
    static constexpr const char* kRenderScaleKey = "renderScale";
    // The resolution scale's choices in the order its row steps through them (0: Auto).
    static constexpr int kRenderScaleChoices[] = {0, 100, 85, 70, 60};
    struct Setting {
        const char* key;
        const char* label;
        int min, max, step, defaultValue;
        // Scale: 0 (Auto) or a percentage (min .. max when not 0); the row steps through
        // kRenderScaleChoices, from the one nearest the stored value.
        enum class Show { Percent, Times, Metres, OnOff, Scale } show;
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
    // The stored resolution scale: 0 for Auto, else the scale (0.6 .. 1).
    static float RenderScale();
    // "80%", "1.5x", "3.20 m", "On", "Auto".
    static std::string Format(const Setting& s, int value);

    // The name of the last row, the one that opens the controls page.
    static constexpr const char* kControlsRow = "controls";

    eng::GameObject* rows = nullptr;
    eng::GameObject* closeButton = nullptr;
    eng::ui::Text* help = nullptr;
    eng::ui::Text* title = nullptr;

    enum class Page { Settings, Keys };
    Page page() const { return page_; }
    void ShowPage(Page p);
    // The controls page's highlighted cell: an index into keys::RebindableActions(), or its size
    // for "Reset to defaults".
    int currentKey() const { return currentKey_; }
    // Whether the highlighted cell is the action's pad button rather than its key.
    bool currentPad() const { return currentPad_; }
    // `pad` only for an action that has a pad button of choice.
    void SetCurrentKey(int cell, bool pad = false);
    // Waits for a key (ChooseKey) or a pad button (ChoosePad) for the cell's action (the reset cell
    // resets instead).
    void ChooseKey(int cell);
    void ChoosePad(int cell);
    bool waitingForKey() const { return waiting_ >= 0; }
    bool waitingForPad() const { return waiting_ >= 0 && waitingPad_; }
    void ResetKeys();
    // What the last choice of a key led to ("" when it has been shown long enough).
    const std::string& message() const { return message_; }

    void btnOpenSettings();
    void btnCloseSettings();
    // One step of a row down (-1) or up (+1); a switch flips.
    void Step(const std::string& key, int direction);
    // The highlighted row (index into Settings()).
    int current() const { return current_; }
    void SetCurrent(int row);
    // Makes the row or cell of `b` (one of the panel's own buttons) the current one, as the row
    // keys would; false when `b` is none of them.
    bool MakeCurrent(const eng::ui::Button& b);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    static void Reflect(eng::TypeBuilder<SettingsPanel>& t) {
        t.Field("rows", &SettingsPanel::rows)
            .Field("closeButton", &SettingsPanel::closeButton)
            .Field("help", &SettingsPanel::help)
            .Field("title", &SettingsPanel::title)
            .Op("btnOpenSettings", &SettingsPanel::btnOpenSettings)
            .Op("btnCloseSettings", &SettingsPanel::btnCloseSettings);
    }

private:
    // Escape, B or Start: a press of the close button (Close, or Back on the controls page).
    void PressClose();
    void Refresh();
    void BuildKeysPage();
    void UpdateKeys(eng::input::Input& input, int pressX, int pressY);
    void Wait(int cell, bool pad);
    // The press `code` taken for the awaited cell; false when refused (the wait goes on).
    bool Take(eng::input::Input& input, int code);
    void StopWaiting();
    void Tell(std::string message);
    std::string HelpText() const;
    // A button of a row or a cell and its key badge, shown while its row or cell is the current.
    struct Keyed {
        eng::ui::Button* button = nullptr;
        eng::ui::InputHint* hint = nullptr;
    };
    // Presses `k` as a click would (its listener makes its row current and does the step).
    static bool Press(const Keyed& k);
    static void ShowBadge(const Keyed& k, bool on);
    struct Row {
        std::string key;
        eng::ui::Image* back = nullptr;
        eng::ui::Text* value = nullptr;
        Keyed less, more;  // "-" and "+" (none on the controls row)
        Keyed open;        // the controls row's "Change keys"
    };
    std::vector<Row> rows_;
    int current_ = 0;
    // Held direction of the row keys and stick: the step repeats while it is held.
    int heldY_ = 0, heldX_ = 0;
    float repeatY_ = 0.f, repeatX_ = 0.f;
    int openedFrame_ = -1;
    bool closing_ = false;

    struct KeyCell {
        std::string action;
        eng::ui::Image* back = nullptr;
        eng::ui::Text* key = nullptr;
        eng::ui::Image* keyBox = nullptr;
        eng::ui::Text* pad = nullptr;  // nullptr: no pad button of choice
        eng::ui::Image* padBox = nullptr;
        Keyed keyButton, padButton;
    };
    Page page_ = Page::Settings;
    eng::GameObject* keysPage_ = nullptr;
    std::vector<KeyCell> keyCells_;
    eng::ui::Image* resetBack_ = nullptr;
    Keyed reset_;
    eng::ui::Text* closeLabel_ = nullptr;
    int currentKey_ = 0;
    bool currentPad_ = false;
    int waiting_ = -1;  // the cell waiting for a key or pad button
    bool waitingPad_ = false;
    std::string message_;
    double messageUntil_ = 0.0;  // unscaled time
};

}  // namespace game
