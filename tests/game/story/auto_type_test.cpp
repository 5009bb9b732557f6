// Typewriter text: AutoType on request, AutoType2 on its own label from its start.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/story/auto_type.h"
#include "game/story/auto_type2.h"
#include "game/story/type_text.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The label's text after every frame until it stops changing for `quiet` seconds; the first
// entry is the text right after the call.
struct Recorder {
    std::vector<std::string> texts;
    std::vector<double> times;
    void Watch(eng::World& w, const eng::ui::Text& label, double seconds) {
        texts.push_back(label.text);
        times.push_back(w.time().time);
        const double end = w.time().time + seconds;
        while (w.time().time < end) {
            w.Frame(kFrame);
            if (label.text != texts.back()) {
                texts.push_back(label.text);
                times.push_back(w.time().time);
            }
        }
    }
};

}  // namespace

TEST(AutoType, TypesOneCharacterPerFramePlusPause) {
    eng::World w;
    auto& obj = w.CreateObject("Typer");
    auto& typer = obj.AddComponent<game::AutoType>();
    auto& label = w.CreateObject("Label").AddComponent<eng::ui::Text>();
    label.text = "old";
    typer.typeText(&label, "Hello");
    Recorder r;
    r.Watch(w, label, 3.0);
    EXPECT_EQ(r.texts, (std::vector<std::string>{"H", "He", "Hel", "Hell", "Hello"}));
    // Four gaps of one frame plus 0.2 s (the pause ends on a frame boundary, so up to a frame more).
    const double span = r.times.back() - r.times.front();
    EXPECT_GE(span, 4 * (0.2 + kFrame) - 1e-6);
    EXPECT_LE(span, 4 * (0.2 + 2 * kFrame) + 1e-6);
    EXPECT_EQ(w.scheduler().sequenceCount(), 0u);
}

TEST(AutoType, EmptyTextLeavesTheLabelEmpty) {
    eng::World w;
    auto& typer = w.CreateObject("Typer").AddComponent<game::AutoType>();
    auto& label = w.CreateObject("Label").AddComponent<eng::ui::Text>();
    label.text = "old";
    typer.typeText(&label, "");
    EXPECT_EQ(label.text, "");
    w.StepFrames(2);
    EXPECT_EQ(w.scheduler().sequenceCount(), 0u);
}

TEST(AutoType, SecondCallInterleavesWithTheFirst) {
    eng::World w;
    auto& typer = w.CreateObject("Typer").AddComponent<game::AutoType>();
    auto& label = w.CreateObject("Label").AddComponent<eng::ui::Text>();
    typer.typeText(&label, "abc");
    typer.typeText(&label, "XYZ");
    EXPECT_EQ(label.text, "X");
    w.RunFor(3.0);
    EXPECT_EQ(label.text, "XbYcZ");
}

TEST(AutoType, OtherWritesStayAndPauseHoldsTyping) {
    eng::World w;
    auto& typer = w.CreateObject("Typer").AddComponent<game::AutoType>();
    typer.letterPause = 0.5f;
    auto& label = w.CreateObject("Label").AddComponent<eng::ui::Text>();
    typer.typeText(&label, "ab");
    label.text += "!";
    w.SetTimeScale(0.f);
    w.RunFor(5.0);
    EXPECT_EQ(label.text, "a!");
    w.SetTimeScale(1.f);
    w.RunFor(1.0);
    EXPECT_EQ(label.text, "a!b");
}

TEST(AutoType2, TypesItsOwnLabelsSceneText) {
    eng::World w;
    w.BeginBuild();
    auto& obj = w.CreateObject("Story");
    auto& label = obj.AddComponent<eng::ui::Text>();
    label.text = "abc";
    auto& typer = obj.AddComponent<game::AutoType2>();
    auto& other = w.CreateObject("Other").AddComponent<eng::ui::Text>();
    typer.txtStory = &other;
    w.EndBuild();
    Recorder r;
    w.Frame(kFrame);  // Start
    EXPECT_EQ(typer.txtStory, &label);
    r.Watch(w, label, 2.0);
    EXPECT_EQ(r.texts, (std::vector<std::string>{"a", "ab", "abc"}));
    EXPECT_EQ(other.text, "");
}

TEST(TypeText, SplitsUtf8ByCharacter) {
    EXPECT_EQ(game::SplitCharacters("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::vector<std::string>{"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}));
    // A broken sequence is taken byte by byte rather than swallowing what follows.
    EXPECT_EQ(game::SplitCharacters("\xC3x\xE2\x82"),
              (std::vector<std::string>{"\xC3", "x", "\xE2", "\x82"}));
    EXPECT_TRUE(game::SplitCharacters("").empty());
}
