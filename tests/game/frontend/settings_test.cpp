// The settings: kept in the store, clamped, applied at once, reached and driven by keys, pad and
// pointer from the main menu and from the level's pause panel, and still there after the process
// that set them has ended.
#include "game/frontend/settings_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "engine/ui/input_hint.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/key_bindings.h"
#include "game/interaction/play_camera.h"
#include "game/save/preferences.h"
#include "tests/game/frontend/frontend_world.h"
#include "tests/game/level/level_world.h"
#include "tests/support/abrupt_process.h"

namespace game {
namespace {

namespace in = eng::input;

// An empty in-memory store behind the preferences while it lives.
struct EmptyStore {
    eng::MemoryStore store;
    EmptyStore() { Preferences::SetStore(&store); }
    ~EmptyStore() { Preferences::SetStore(nullptr); }
};

// What the settings apply to, over an empty store: the sound and a play camera.
class SettingsApplied : public ::testing::Test, public EmptyStore {
protected:
    eng::World world;
    eng::AudioSystem audio{world};
    PlayCamera& cam = world.CreateObject("Camera").AddComponent<PlayCamera>();
};

TEST_F(SettingsApplied, StoredClampedFormattedAndAppliedAtOnce) {
    struct Case {
        const char* key;
        int set, stored;
        const char* shown;
    };
    const Case cases[] = {
        {"volMaster", 50, 50, "50%"},
        {"volEffects", 130, 100, "100%"},
        {"volMusic", -5, 0, "0%"},
        {PlayCamera::kSensitivityKey, 150, 150, "1.5x"},
        {PlayCamera::kDistanceKey, 100, 150, "1.50 m"},
        {PlayCamera::kDistanceKey, 425, 425, "4.25 m"},
        {PlayCamera::kInvertYKey, 1, 1, "On"},
        {"showThiefSight", 0, 0, "Off"},
        {SettingsPanel::kFullscreenKey, 7, 1, "On"},
        {SettingsPanel::kRenderScaleKey, 85, 85, "85%"},
        {SettingsPanel::kRenderScaleKey, 30, 60, "60%"},
        {SettingsPanel::kRenderScaleKey, 250, 100, "100%"},
        {SettingsPanel::kRenderScaleKey, -3, 0, "Auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.set));
        SettingsPanel::Set(world, c.key, c.set);
        EXPECT_EQ(SettingsPanel::Get(c.key), c.stored);
        EXPECT_EQ(store.GetInt(c.key, -99), c.stored);
        EXPECT_EQ(SettingsPanel::Format(*SettingsPanel::Find(c.key), c.stored), c.shown);
    }
    // Applied: the sound's gains and the play camera, with no restart.
    EXPECT_FLOAT_EQ(audio.Gain("click"), 0.5f);
    EXPECT_FLOAT_EQ(audio.Gain("music"), 0.f);
    EXPECT_FLOAT_EQ(cam.lookSensitivity, 1.5f);
    EXPECT_FLOAT_EQ(cam.distance, 4.25f);
    EXPECT_TRUE(cam.invertY);
    // A value written by something else out of range reads clamped; unknown keys are no setting.
    store.SetInt("volMusic", 1000);
    EXPECT_EQ(SettingsPanel::Get("volMusic"), 100);
    EXPECT_EQ(SettingsPanel::Get("no such setting"), 0);
    SettingsPanel::Set(world, "no such setting", 5);
    EXPECT_FALSE(store.HasKey("no such setting"));
}

// The defaults of an empty store: full volume, the designer's camera untouched.
TEST_F(SettingsApplied, AnEmptyStoreLeavesTheDesignersCameraAlone) {
    cam.distance = 2.5f;
    SettingsPanel::ApplyAll(world);
    EXPECT_FLOAT_EQ(cam.distance, 2.5f);
    EXPECT_FLOAT_EQ(audio.Gain("music"), 1.f);
    EXPECT_EQ(SettingsPanel::Get("showThiefSight"), 1);
    EXPECT_EQ(SettingsPanel::Get(SettingsPanel::kFullscreenKey), 0);
    EXPECT_EQ(SettingsPanel::RenderScale(), 0.f) << "Auto";
}

// The main menu with the input layer and the UI, as a window runs it.
struct Menu : fetest::InteractiveFrontend {
    SettingsPanel* panel() { return fw.Get<SettingsPanel>("Canvas/Settings"); }
    std::string Value(const std::string& key) {
        auto* t = fw.Get<eng::ui::Text>("Canvas/Settings/Area/Box/Rows/Row_" + key + "/Value");
        return t ? t->text : "(no row)";
    }
};

TEST(Settings, DrivenByKeysPadAndPointerFromTheMainMenu) {
    Menu m;
    ASSERT_TRUE(m.fw.Load("MainMenu")) << m.fw.error();
    m.Frames(10);
    ASSERT_NE(m.panel(), nullptr);
    EXPECT_FALSE(m.panel()->gameObject().activeSelf());
    EXPECT_EQ(m.fw.Get<eng::ui::InputHint>("Canvas/SettingsButton")->glyph(), "O");
    // O opens it.
    m.input.Press(in::kSettings);
    m.Frames(2);
    ASSERT_TRUE(m.panel()->gameObject().activeSelf());
    EXPECT_EQ(m.panel()->current(), 0);
    EXPECT_EQ(m.Value("volMaster"), "100%");
    // The movement keys: a tap of S (released before any frame saw it held) chooses the next
    // row; held (a stick tilted), it steps at once and then repeats.
    m.input.Press(in::kMoveBack);
    m.Frames(2);
    EXPECT_EQ(m.panel()->current(), 1);
    m.input.SetMove({0.f, -1.f});
    m.Frames(12);  // 0.2 s: before the repeat
    EXPECT_EQ(m.panel()->current(), 2);
    m.Frames(30);  // 0.7 s in all: 0.4 s, then a step every 0.12 s
    EXPECT_EQ(m.panel()->current(), 5);
    m.input.SetMove({0.f, 0.f});
    m.Frames(1);
    // D changes the row (camera distance 3.20 m -> 3.45 m), A back and once more.
    for (const char* key : {in::kMoveRight, in::kMoveLeft, in::kMoveLeft}) {
        m.input.Press(key);
        m.Frames(2);
    }
    EXPECT_EQ(m.Value(PlayCamera::kDistanceKey), "2.95 m");
    EXPECT_EQ(Preferences::Store()->GetInt(PlayCamera::kDistanceKey, 0), 295);
    // The pad: D-pad up to Invert Y, A switches it.
    m.input.Press(in::kNavUp);
    m.Frames(2);
    EXPECT_EQ(m.panel()->current(), 4);
    m.input.Press(in::kSubmit);
    m.Frames(2);
    EXPECT_EQ(m.Value(PlayCamera::kInvertYKey), "On");
    EXPECT_EQ(m.ui.selected(), nullptr) << "the UI's own navigation is held off";
    // The pointer: "-" on the master volume makes it the current row and lowers it.
    ASSERT_TRUE(m.ui.ClickObject(m.input, *m.fw.At("Canvas/Settings/Area/Box/Rows/Row_volMaster/Less")));
    m.Frames(2);
    EXPECT_EQ(m.Value("volMaster"), "90%");
    EXPECT_EQ(m.panel()->current(), 0);
    EXPECT_FLOAT_EQ(m.fw.audio.Gain("music"), 0.9f);
    // Escape closes it; the menu is as it was.
    m.input.Press(in::kCancel);
    m.Frames(2);
    EXPECT_FALSE(m.panel()->gameObject().activeSelf());
    EXPECT_EQ(m.fw.active(), "MainMenu");
    // The close button closes it too.
    m.input.Press(in::kSettings);
    m.Frames(2);
    ASSERT_TRUE(m.panel()->gameObject().activeSelf());
    ASSERT_TRUE(m.ui.ClickObject(m.input, *m.fw.At("Canvas/Settings/Area/Box/CloseButton")));
    m.Frames(2);
    EXPECT_FALSE(m.panel()->gameObject().activeSelf());
}

// The resolution scale's row steps through Auto and the fixed scales, from the choice nearest a
// value written by something else, and stops at either end.
TEST(Settings, TheResolutionScaleRowStepsThroughItsChoices) {
    Menu m;
    ASSERT_TRUE(m.fw.Load("MainMenu")) << m.fw.error();
    m.Frames(2);
    m.input.Press(in::kSettings);
    m.Frames(2);
    SettingsPanel& panel = *m.panel();
    ASSERT_TRUE(panel.gameObject().activeSelf());
    const std::string key = SettingsPanel::kRenderScaleKey;
    struct Case {
        int from, direction, to;
    };
    const Case cases[] = {
        {0, +1, 100}, {100, +1, 85}, {85, +1, 70}, {70, +1, 60}, {60, +1, 60},
        {60, -1, 70}, {100, -1, 0},  {0, -1, 0},   {90, +1, 70}, {93, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " stepped " + std::to_string(c.direction));
        Preferences::Store()->SetInt(key, c.from);
        panel.Step(key, c.direction);
        EXPECT_EQ(SettingsPanel::Get(key), c.to);
        EXPECT_EQ(m.Value(key), SettingsPanel::Format(*SettingsPanel::Find(key), c.to));
    }
}

TEST(Settings, EscapeOverThePausePanelClosesOnlyTheSettings) {
    leveltest::LevelWorld lw({.level = 1});
    eng::ui::UiSystem ui(lw.world);
    lw.world.AddSystem(ui, eng::SystemOrder::Ui);
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) lw.world.Frame(leveltest::LevelWorld::kFrame);
    };
    lw.input.Press(in::kPause);
    frames(3);
    ASSERT_TRUE(lw.Active("Canvas/Pause"));
    lw.input.Press(in::kSettings);
    frames(3);
    ASSERT_TRUE(lw.Active("Canvas/Settings"));
    // A change reaches the level's camera at once.
    auto* cam = lw.Get<PlayCamera>("MainCamera");
    ASSERT_NE(cam, nullptr);
    lw.Get<SettingsPanel>("Canvas/Settings")->SetCurrent(5);
    lw.input.Press(in::kNavRight);
    frames(2);
    EXPECT_FLOAT_EQ(cam->distance, 3.45f);
    lw.input.Press(in::kPause);
    frames(3);
    EXPECT_FALSE(lw.Active("Canvas/Settings"));
    EXPECT_TRUE(lw.Active("Canvas/Pause")) << "Escape closed the settings only";
    EXPECT_EQ(lw.world.time().timeScale, 0.f);
    lw.input.Press(in::kPause);
    frames(3);
    EXPECT_FALSE(lw.Active("Canvas/Pause"));
    EXPECT_EQ(lw.world.time().timeScale, 1.f);
    lw.world.RemoveSystem(ui);
}

// Settings and keys set by a process that then ends abruptly are there for the next one, which applies
// them as it starts.
TEST(Settings, SurviveARestartOfTheProcess) {
    const test::ScratchDir dir("prankhouse-set-");
    ASSERT_TRUE(test::RunInAbruptlyEndingProcess([&] {
        auto store = eng::OpenSaveStore(dir.str());
        Preferences::SetStore(store.get());
        eng::World world;
        SettingsPanel::Set(world, "volMaster", 30);
        SettingsPanel::Set(world, "volMusic", 60);
        SettingsPanel::Set(world, PlayCamera::kInvertYKey, 1);
        SettingsPanel::Set(world, PlayCamera::kDistanceKey, 500);
        SettingsPanel::Set(world, SettingsPanel::kFullscreenKey, 1);
        SettingsPanel::Set(world, SettingsPanel::kRenderScaleKey, 70);
        in::Bindings keys = in::Bindings::Defaults();
        keys::Rebind(keys, in::kHint, in::KeyFromName("J"));
        keys::Store(*store, keys);
        return true;
    }));
    auto store = eng::OpenSaveStore(dir.str());
    ASSERT_TRUE(store);
    Preferences::SetStore(store.get());
    EXPECT_EQ(SettingsPanel::Get("volMaster"), 30);
    EXPECT_EQ(SettingsPanel::Get(PlayCamera::kInvertYKey), 1);
    EXPECT_EQ(SettingsPanel::Get(SettingsPanel::kFullscreenKey), 1);
    EXPECT_FLOAT_EQ(SettingsPanel::RenderScale(), 0.7f);
    {
        eng::World world;
        eng::AudioSystem audio(world);
        in::Input input(world);
        auto& cam = world.CreateObject("Camera").AddComponent<PlayCamera>();
        SettingsPanel::ApplyAll(world);
        keys::ApplyStored(world);
        EXPECT_EQ(in::KeyName(input.bindings().PrimaryKey(in::kHint)), "J");
        EXPECT_FLOAT_EQ(audio.Gain("music"), 0.3f * 0.6f);
        EXPECT_FLOAT_EQ(cam.distance, 5.f);
        EXPECT_TRUE(cam.invertY);
    }
    Preferences::SetStore(nullptr);
    store.reset();
}

}  // namespace
}  // namespace game
