#pragma once
// The rich-text subset of labels: <color=#rrggbb>...</color> (also #rrggbbaa) and <b>...</b>,
// nested freely. Anything else that looks like a tag (an unknown tag, a malformed colour, a
// closing tag without its opening one) is kept as literal text; tags left open end with the text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng::ui {

struct TextRun {
    std::string text;
    Vec4 color{1.f};
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs of equal style. `base` is the label's colour and `bold` its own
// setting; a run's colour keeps the base alpha unless the tag gives one. Adjacent runs of the same
// style are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, const Vec4& base, bool bold);

// The text without its tags, as ParseRichText would show it.
std::string StripRichText(std::string_view text);

}  // namespace eng::ui
