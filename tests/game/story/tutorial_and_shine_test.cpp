// The tutorial's typing timeline, the mission briefing and the button shine's sweeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/store/memory_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/save/preferences.h"
#include "game/story/mission_ui.h"
#include "game/story/tutorial_script.h"
#include "game/story/ui_animation.h"

namespace {

constexpr float kDt = 0.01f;

struct Change {
    double t;
    std::string text;
};

// Runs frames of kDt for `seconds` and records every change of `label` with its time.
std::vector<Change> Record(eng::World& w, eng::ui::Text& label, double seconds) {
    std::vector<Change> out;
    std::string last = label.text;
    const double end = w.time().time + seconds;
    while (w.time().time < end) {
        w.Frame(kDt);
        if (label.text != last) out.push_back({w.time().time, last = label.text});
    }
    return out;
}

}  // namespace

TEST(Tutorial, TypesEachTextAfterItsPauses) {
    eng::World w;
    auto& o = w.CreateObject("Tutorial");
    auto& label = o.AddComponent<eng::ui::Text>();
    label.text = "designer text";
    w.BeginBuild();
    auto& t = w.CreateObject("Script").AddComponent<game::TutorialScript>();
    t.Description = &label;
    t.textArray = {"abc",
                   "d\xC3\xA9"
                   "f"};
    w.EndBuild();
    w.Frame(kDt);  // Start: the label is cleared at once
    const double t0 = w.time().time;
    EXPECT_EQ(label.text, "");
    const std::vector<Change> seen = Record(w, label, 10.0);
    struct Expect {
        double at;
        const char* text;
    };
    // 6 s, then one character per 0.05 s; the label is cleared 1.05 s after the last one.
    const std::vector<Expect> expected = {{6.0, "a"},
                                          {6.05, "ab"},
                                          {6.1, "abc"},
                                          {7.15, ""},
                                          {7.15, "d"},
                                          {7.2, "d\xC3\xA9"},
                                          {7.25,
                                           "d\xC3\xA9"
                                           "f"}};
    // Clearing and the first character of the next text happen in the same step.
    std::vector<Expect> merged;
    for (const Expect& e : expected)
        if (std::string(e.text) != "") merged.push_back(e);
    ASSERT_EQ(seen.size(), merged.size());
    // The first character after the 5-s and 1-s waits; then each step after its own wait (a wait
    // may end up to a frame late).
    for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].text, merged[k].text) << k;
        const double nominal = k == 0 ? merged[0].at : merged[k].at - merged[k - 1].at;
        const double actual = k == 0 ? seen[0].t - t0 : seen[k].t - seen[k - 1].t;
        EXPECT_GE(actual, nominal - 1e-6) << k;
        EXPECT_LE(actual, nominal + (k == 0 ? 3 : 2) * kDt) << k;
    }
    EXPECT_EQ(label.text,
              "d\xC3\xA9"
              "f");  // the last text stays
}

TEST(Tutorial, EmptyListOnlyClearsTheLabel) {
    eng::World w;
    auto& label = w.CreateObject("Label").AddComponent<eng::ui::Text>();
    label.text = "x";
    auto& t = w.CreateObject("Script").AddComponent<game::TutorialScript>();
    t.Description = &label;
    w.Frame(kDt);
    EXPECT_EQ(label.text, "");
    EXPECT_TRUE(t.IsSequenceRunning("PlayText"));
    w.RunFor(5.1, kDt);
    EXPECT_FALSE(t.IsSequenceRunning("PlayText"));
    EXPECT_EQ(label.text, "");
}

TEST(MissionBriefing, OpensWithTheStoredLevelsMission) {
    eng::MemoryStore store;
    game::Preferences::SetStore(&store);
    game::Preferences::Instance().SetLevel(2);
    eng::World w;
    auto& panel = w.CreateObject("Panel");
    panel.SetActive(false);
    auto& raw = w.CreateObject("Raw");
    raw.SetActive(false);
    auto& text = w.CreateObject("Text").AddComponent<eng::ui::Text>();
    auto& m = w.CreateObject("Mission").AddComponent<game::MissionUI>();
    m.panelMission = &panel;
    m.RawImage = &raw;
    m.txtMission = &text;
    m.missions = {"one", "two"};
    w.Frame(kDt);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(raw.activeSelf());
    EXPECT_EQ(text.text, "two");
    m.btnCloseBriefing();
    EXPECT_FALSE(panel.activeSelf());
    raw.SetActive(false);
    text.text.clear();
    m.btnOpenBriefing();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(raw.activeSelf());
    EXPECT_EQ(text.text, "two");
    game::Preferences::Instance().SetLevel(3);  // no mission for it: an empty text, no crash
    m.btnOpenBriefing();
    EXPECT_EQ(text.text, "");
    game::Preferences::SetStore(nullptr);
}

namespace {

struct Shine {
    eng::World w;
    eng::GameObject& effect = w.CreateObject("Effect");
    eng::ui::Button* button = nullptr;
    game::UIAnimation* anim = nullptr;
    // The picture of the shine; its texture offset is what a sweep moves.
    eng::ui::RawImage* material = &w.CreateObject("Picture").AddComponent<eng::ui::RawImage>();

    explicit Shine(bool withButton) {
        if (withButton) button = &w.CreateObject("Button").AddComponent<eng::ui::Button>();
        anim = &w.CreateObject("Shine").AddComponent<game::UIAnimation>();
        anim->EffectImage = &effect;
        anim->material = material;
        anim->button = button;
        anim->offsetPlus = 5.f;  // restarted at 0.7 by every sweep
        w.Frame(kDt);            // Start
    }
    // Frames until the picture's offset changes; its time and value.
    std::pair<double, float> NextStep(double limit = 10.0) {
        const float before = material->uvRect.x;
        const double end = w.time().time + limit;
        while (w.time().time < end) {
            w.Frame(kDt);
            if (material->uvRect.x != before) return {w.time().time, material->uvRect.x};
        }
        return {-1.0, before};
    }
};

}  // namespace

TEST(ButtonShine, SweepsFourteenStepsEveryThreePointSevenSeconds) {
    Shine s(true);
    const double t0 = s.w.time().time;
    std::vector<float> expected;
    for (float f = 0.7f; f >= -0.7f;) {
        f -= 0.1f;
        expected.push_back(f);
    }
    ASSERT_EQ(expected.size(), 14u);
    EXPECT_LT(expected.back(), -0.7f);
    for (int sweep = 0; sweep < 2; ++sweep) {
        double first = 0.0;
        for (size_t k = 0; k < expected.size(); ++k) {
            auto [t, x] = s.NextStep();
            ASSERT_GT(t, 0.0);
            EXPECT_FLOAT_EQ(x, expected[k]) << sweep << "/" << k;
            if (k == 0) first = t;
        }
        // Sweeps start 3.7 s apart (each of the 15 waits may end a frame late).
        EXPECT_NEAR(first - t0, 0.05 + sweep * 3.7, (sweep + 1) * 16 * kDt);
    }
    EXPECT_TRUE(s.effect.activeSelf());
}

TEST(ButtonShine, FollowsTheButtonFromTheNextSweepOn) {
    Shine s(true);
    s.NextStep();
    s.NextStep();  // mid-sweep
    s.button->interactable = false;
    // This sweep ends as it began; its last value is just below -0.7.
    float x = 0.f;
    for (int k = 0; k < 12; ++k) x = s.NextStep().second;
    EXPECT_LT(x, -0.7f);
    EXPECT_TRUE(s.effect.activeSelf());
    // From the next sweep on the image is hidden and the material stays.
    s.w.RunFor(3.2, kDt);
    EXPECT_FALSE(s.effect.activeSelf());
    EXPECT_FALSE(s.anim->ButtonDisableCheck);
    EXPECT_EQ(s.NextStep(5.0).first, -1.0);
    EXPECT_EQ(s.material->uvRect.x, x);
    // The sweeps kept their timing: interactable again, it shines from a sweep start.
    s.button->interactable = true;
    s.w.RunFor(3.8, kDt);
    EXPECT_TRUE(s.effect.activeSelf());
}

TEST(ButtonShine, WithoutAButtonShinesAlwaysAndLeavesTheImage) {
    Shine s(false);
    s.effect.SetActive(false);
    for (int k = 0; k < 20; ++k) ASSERT_GT(s.NextStep().first, 0.0);
    EXPECT_FALSE(s.effect.activeSelf());
}
