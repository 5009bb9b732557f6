/*
 * Checks how marked-up label text is split into runs, each with its text, colour and bold flag,
 * starting from a base style given by the caller. Recognised tags change the style of what follows
 * and leave the output; anything else stays in the text as written. Stripping is checked on one
 * string with nested tags.
 */
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"

using eng::Vec4;
using eng::ui::ParseRichText;
using eng::ui::TextRun;

namespace {

const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kRed{1, 0, 0, 1};

TEST(RichText, ParsesColourAndBoldRuns) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Closing one tag restores only its own part of the style: after the inner bold ends, B is
    // still red, and C returns to the base colour.
    const Case cases[] = {
        {"Pick the Cup", {{"Pick the Cup", kWhite, false}}},
        {"Pick the <color=#ff0000>Cup</color>", {{"Pick the ", kWhite, false}, {"Cup", kRed, false}}},
        {"<b>Run</b> now", {{"Run", kWhite, true}, {" now", kWhite, false}}},
        {"<color=#ff0000><b>A</b>B</color>C", {{"A", kRed, true}, {"B", kRed, false}, {"C", kWhite, false}}},
        {"<color=#00FF0080>half</color>", {{"half", Vec4(0, 1, 0, 128.f / 255.f), false}}},
        {"<color=\"#ff0000\">q</color>", {{"q", kRed, false}}},
        // Not tags of the subset: kept as text.
        {"a < b > c", {{"a < b > c", kWhite, false}}},
        {"<i>x</i>", {{"<i>x</i>", kWhite, false}}},
        {"<color=red>x</color>", {{"<color=red>x</color>", kWhite, false}}},
        {"<color=#ff00>x", {{"<color=#ff00>x", kWhite, false}}},
        {"x</b>", {{"x</b>", kWhite, false}}},
        {"</color>x", {{"</color>x", kWhite, false}}},
        {"<b", {{"<b", kWhite, false}}},
        // Open tags end with the text; empty runs vanish.
        {"<b>bold to the end", {{"bold to the end", kWhite, true}}},
        {"<b></b>", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRichText(c.text, kWhite, false), c.runs) << c.text;
}

TEST(RichText, LabelStyleIsTheBase) {
    const Vec4 grey{0.5f, 0.5f, 0.5f, 0.25f};
    // Six hex digits replace only red, green and blue, while eight digits also set the alpha, as
    // 80 does in the table above (128 / 255).
    const auto runs = ParseRichText("a<color=#ff0000>b</color>", grey, true);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (TextRun{"a", grey, true}));
    EXPECT_EQ(runs[1], (TextRun{"b", Vec4(1, 0, 0, 0.25f), true}));  // keeps the label's alpha
    EXPECT_EQ(eng::ui::StripRichText("Pick the <b><color=#ffcc00>Key</color></b>!"), "Pick the Key!");
}

}  // namespace
