#pragma once
// TutorialScript: types a list of tutorial texts into a label, one after another.
//
// Timeline (scaled game time, from the component's start): the label is cleared, 5 s later and
// then before every text there is a 1-s pause, the label is cleared and the text is typed at one
// character per 0.05 s (the last character is followed by 0.05 s too). After the last text the
// label keeps it. So the first text starts at 6 s. A character is one Unicode code point of the
// UTF-8 text, so a label never shows half a character.
//
// Designer fields:
//   textArray    the texts in the order shown
//   Description  the label typed into (unset: the timeline runs without showing anything)
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

class TutorialScript : public eng::Component {
public:
    static constexpr double kFirstDelay = 5.0;
    static constexpr double kBetweenTexts = 1.0;
    static constexpr double kPerCharacter = 0.05;

    std::vector<std::string> textArray;
    eng::ui::Text* Description = nullptr;

    void Start() override;

    static void Reflect(eng::TypeBuilder<TutorialScript>& t) {
        t.Field("textArray", &TutorialScript::textArray).Field("Description", &TutorialScript::Description);
    }

private:
    eng::Sequence PlayText();
    int i = 0;
};

}  // namespace game
