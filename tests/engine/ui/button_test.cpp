/*
 * Tests UI buttons from pointer input to the handlers they run. Pointer events are queued on the
 * fixture's input and take effect when a frame is run, so nearly every check follows a Frame call;
 * the counts on the probe or the button then tell who received the click. Handlers come either
 * from scene text, as a target, component and operation looked up by name, or from listeners added
 * in code. Bad names are tested both while a scene is prepared and when a call is made directly.
 * The last test clicks outside a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "tests/support/scene_text.h"
#include "ui_fixture.h"

namespace uitest {
// Records the calls its buttons make.
class ClickProbe : public eng::Component {
public:
    int pauses = 0;
    int resumes = 0;
    void btn_pause() { ++pauses; }
    void btn_resume() { ++resumes; }
    // These strings are what scene files and calls use to reach the methods, and the error text
    // for an unknown operation lists them.
    static void Reflect(eng::TypeBuilder<ClickProbe>& t) {
        t.Op("btn_pause", &ClickProbe::btn_pause).Op("btn_resume", &ClickProbe::btn_resume);
    }
};
}  // namespace uitest
PH_REGISTER_COMPONENT(uitest::ClickProbe);

namespace {

using eng::Vec2;

// The button is pinned by its top-left corner to that of the canvas. Its label is stretched over
// the full button, so a click there meets the label first. Two handlers on one button show that
// the whole list is run.
constexpr const char* kMenuScene = R"({
  "objects": [
    { "name": "GameManager", "components": { "ClickProbe": {} } },
    { "name": "Canvas", "components": { "Canvas": {} }, "children": [
      { "name": "PauseButton", "components": {
          "RectTransform": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                             "anchoredPosition": [40, -40], "sizeDelta": [200, 120] },
          "Image": { "color": [0.9, 0.4, 0.2] },
          "Button": { "onClick": [ { "target": "GameManager", "component": "ClickProbe", "operation": "btn_pause" },
                                   { "target": "GameManager", "component": "ClickProbe", "operation": "btn_resume" } ] }
        }, "children": [
          { "name": "Label", "components": { "RectTransform": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                                            "Text": { "text": "<b>Pause</b>" } } } ] }
    ] }
  ]
})";

using ButtonClick = UiFixture;

TEST_F(ButtonClick, SceneBoundButtonRunsItsHandlersWhenClickedThroughTheInputLayer) {
    std::vector<eng::scene::Problem> problems;
    ASSERT_TRUE(test::BuildSceneText(world, kMenuScene, "menu.json", "", problems))
        << eng::scene::Summary(problems);
    auto* probe = world.FindObjectOfType<uitest::ClickProbe>();
    ASSERT_NE(probe, nullptr);
    eng::GameObject* button = world.Find("Canvas")->FindChild("PauseButton");
    ASSERT_NE(button, nullptr);

    // Top-left corner: 40 in from the left and the top, 200x120.
    eng::ui::Rect r;
    ASSERT_TRUE(ui.ScreenRectOf(*button, r));
    // Layout y grows upwards and screen y downwards, so -40 from the top edge becomes 40. Adding
    // the size gives 40 + 200 = 240 and 40 + 120 = 160.
    EXPECT_EQ(r, (eng::ui::Rect{{40, 40}, {240, 160}}));

    input.Click({100, 100});  // on the label, which lies over the button: the click bubbles up
    Frame();
    EXPECT_EQ(probe->pauses, 1);
    EXPECT_EQ(probe->resumes, 1);

    input.Click({300, 100});  // beside it
    Frame();
    EXPECT_EQ(probe->pauses, 1);

    // Clicks by object instead of by position; it still goes through the input, so a frame has to
    // follow.
    ASSERT_TRUE(ui.ClickObject(input, *button));
    Frame();
    EXPECT_EQ(probe->pauses, 2);

    // The next click repeats the position that worked at first, so the flag alone explains why the
    // count stays at 2.
    button->GetComponent<eng::ui::Button>()->interactable = false;
    input.Click({100, 100});
    Frame();
    EXPECT_EQ(probe->pauses, 2);
}

TEST_F(ButtonClick, SceneWithAMistypedCallDoesNotLoad) {
    struct Case {
        const char* call;
        const char* message;
    };
    // One mistake per case: the operation, the component type, then the target object. The message
    // has to quote the wrong name, so an author can find it in the file.
    const Case cases[] = {
        {R"({"target": "GM", "component": "ClickProbe", "operation": "btn_pase"})",
         "has no operation 'btn_pase' (it has: btn_pause, btn_resume)"},
        {R"({"target": "GM", "component": "ClickPrb", "operation": "btn_pause"})",
         "unknown component type 'ClickPrb'"},
        {R"({"target": "Nobody", "component": "ClickProbe", "operation": "btn_pause"})", "Nobody"},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string(R"({"objects": [ { "name": "GM", "components": { "ClickProbe": {} } },
            { "name": "B", "components": { "Button": { "onClick": [)") +
            c.call + "] } } } ] }";
        std::vector<eng::scene::Problem> problems;
        // A null result means there is no prepared scene to build, so the mistake is reported at
        // load time and not at the first click.
        EXPECT_EQ(eng::scene::PrepareSceneText(text, "menu.json", "", {}, problems), nullptr) << c.call;
        ASSERT_FALSE(problems.empty()) << c.call;
        EXPECT_NE(problems[0].Text().find(c.message), std::string::npos) << problems[0].Text();
        // The report also has to name the field that holds the call, not just the bad word.
        EXPECT_NE(problems[0].Text().find("onClick"), std::string::npos) << problems[0].Text();
    }
}

TEST_F(ButtonClick, UnresolvableCallsFailWithTheirReasonAndDoNothing) {
    auto& gm = world.CreateObject("GameManager");
    auto& probe = gm.AddComponent<uitest::ClickProbe>();
    struct Case {
        eng::ui::UiCall call;
        const char* error;
    };
    // Each case gets one step further in the lookup: no target, a type nobody registered, a
    // registered type that this object lacks, and finally a component without that operation.
    const Case cases[] = {
        {{nullptr, "ClickProbe", "btn_pause"}, "no target object"},
        {{&gm, "NoSuchType", "btn_pause"}, "unknown component type 'NoSuchType'"},
        {{&gm, "Button", "btn_pause"}, "'GameManager' has no Button"},
        {{&gm, "ClickProbe", "btn_nothing"}, "ClickProbe has no operation 'btn_nothing'"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(eng::ui::ResolveCall(c.call, err), nullptr);
        EXPECT_EQ(err, c.error);
        // Invoking the same call must fail as well, without throwing or reaching the probe, whose
        // count is checked after the loop.
        EXPECT_FALSE(eng::ui::Invoke(c.call, "test"));
    }
    EXPECT_EQ(probe.pauses, 0);
}

TEST_F(ButtonClick, PressAndReleaseMustBothLandOnTheButton) {
    auto& canvas = Canvas();
    // Positions count up from the bottom: 980 plus the height of 100 reaches 1080, the top edge,
    // where screen y is 0.
    auto& a = MakeButton("A", canvas, {0, 980});    // screen (0..200, 0..100)
    auto& b = MakeButton("B", canvas, {300, 980});  // screen (300..500, 0..100)
    input.PointerDown({50, 50});
    Frame();
    EXPECT_EQ(ui.pressed(), &a);
    input.PointerUp({350, 50});  // released over another button: no click anywhere
    Frame();
    // The sum is zero only if neither the pressed button nor the one under the release counted a
    // click.
    EXPECT_EQ(a.clickCount() + b.clickCount(), 0u);
    // The press is forgotten even though the release landed elsewhere, so it cannot pair up with a
    // later one.
    EXPECT_EQ(ui.pressed(), nullptr);

    // Down and up within one frame is a click (a quick tap).
    input.Click({350, 50});
    Frame();
    EXPECT_EQ(b.clickCount(), 1u);
}

TEST_F(ButtonClick, HitTestingFollowsDrawOrder) {
    auto& back = Canvas("Back", 0);
    auto& front = Canvas("Front", 5);  // created after, drawn on top by its sorting order anyway
    // Under covers 0 to 400 on both axes and Over only 100 to 200, so (150, 150) lies in both. The
    // two siblings overlap from x = 600 to 900, which includes the point (650, 150) used below.
    auto& under = MakeButton("Under", back, {0, 0}, {400, 400});
    auto& sibling1 = MakeButton("First", back, {500, 0}, {400, 400});
    auto& sibling2 = MakeButton("Second", back, {600, 100}, {400, 400});  // later sibling: on top
    auto& over = MakeButton("Over", front, {100, 100}, {100, 100});
    bool listenerRan = false;
    over.AddListener([&] { listenerRan = true; });

    input.Click(Screen({150, 150}));  // inside both Under and Over
    Frame();
    EXPECT_EQ(over.clickCount(), 1u);
    EXPECT_TRUE(listenerRan);
    EXPECT_EQ(under.clickCount(), 0u);

    input.Click(Screen({650, 150}));  // inside both siblings
    Frame();
    EXPECT_EQ(sibling2.clickCount(), 1u);
    EXPECT_EQ(sibling1.clickCount(), 0u);

    // A non-interactable button on top still swallows the click.
    over.interactable = false;
    input.Click(Screen({150, 150}));
    Frame();
    EXPECT_EQ(under.clickCount(), 0u);
    // ... unless it is no raycast target.
    over.gameObject().GetComponent<eng::ui::Image>()->raycastTarget = false;
    input.Click(Screen({150, 150}));
    Frame();
    EXPECT_EQ(under.clickCount(), 1u);

    // The back canvas sorted above the front one takes the clicks.
    back.GetComponent<eng::ui::Canvas>()->sortingOrder = 9;
    // Over gets both its flags back, so only the sorting order can explain why the click now goes
    // to Under.
    over.gameObject().GetComponent<eng::ui::Image>()->raycastTarget = true;
    over.interactable = true;
    input.Click(Screen({150, 150}));
    Frame();
    EXPECT_EQ(under.clickCount(), 2u);
    EXPECT_EQ(over.clickCount(), 1u);

    // A disabled button component ignores presses.
    under.SetEnabled(false);
    input.Click(Screen({150, 150}));
    Frame();
    EXPECT_EQ(under.clickCount(), 2u);
}

}  // namespace

namespace {

// A handler that replaces the scene at once (a replay button clicked between frames, as the bot
// does): the button must outlive its own handlers, and the new scene is built after them.
TEST(ButtonClickOutsideAFrame, AHandlerThatLoadsASceneLeavesTheButtonAliveUntilAllHandlersRan) {
    eng::World w;
    w.scenes().RegisterBuilder(
        "old", [](eng::World& world) { world.CreateObject("ReplayButton").AddComponent<eng::ui::Button>(); });
    w.scenes().RegisterBuilder("new", [](eng::World& world) { world.CreateObject("fresh"); });
    ASSERT_TRUE(w.scenes().LoadScene("old"));
    auto* b = w.Find("ReplayButton")->GetComponent<eng::ui::Button>();
    std::vector<std::string> seen;
    // Listeners run in the order they were added, so the scene change is requested before the
    // second one runs.
    b->AddListener([&] { w.scenes().LoadScene("new"); });
    // Reads the button and its object after the scene change was requested; had they been
    // destroyed at once, this would be a use of freed memory.
    b->AddListener([&] { seen.push_back(b->gameObject().name()); });
    ASSERT_TRUE(b->Click());
    EXPECT_EQ(seen, std::vector<std::string>{"ReplayButton"});
    // No frame has been stepped, so the switch must have been completed by the time Click
    // returned.
    EXPECT_EQ(w.Find("ReplayButton"), nullptr);
    EXPECT_NE(w.Find("fresh"), nullptr);
}

}  // namespace
