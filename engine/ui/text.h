#pragma once
// A label: text drawn in DejaVu Sans inside its rect.
//
// Designer fields (besides Graphic's color, the text colour):
//   text        UTF-8; with richText, <color=#rrggbb> and <b> tags apply (see rich_text.h)
//   fontSize    canvas units (pixels at the reference resolution), default 32
//   alignment   where the text sits in the rect: "UpperLeft" .. "LowerRight" (TextAnchor),
//               default "MiddleCenter"
//   bold        default false (the whole label; <b> makes parts bold)
//   richText    default true
//   wrap        default true: lines break at spaces to fit the rect's width; '\n' always breaks
//   lineSpacing multiple of the font's line height, default 1
//   backing     RGBA of a plate drawn behind the text's lines (padded a little, rounded), so it
//               reads over a bright scene; default transparent (none). Nothing is drawn while the
//               text is empty.
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/named_enum.h"

namespace eng::ui {

enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

inline constexpr const char* kTextAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};

}  // namespace eng::ui

PH_UI_NAMED_ENUM_CODEC(eng::ui::TextAnchor, ::eng::ui::kTextAnchorNames)

namespace eng::ui {

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 32.f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.f;
    Vec4 backing{0.f};

    static void Reflect(TypeBuilder<Text>& t) {
        t.Base<Graphic>()
            .Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment)
            .Field("bold", &Text::bold)
            .Field("richText", &Text::richText)
            .Field("wrap", &Text::wrap)
            .Field("lineSpacing", &Text::lineSpacing)
            .Field("backing", &Text::backing);
    }
};

}  // namespace eng::ui
