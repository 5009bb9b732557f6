#include "game/story/tutorial_script.h"

namespace game {

namespace {
// Length in bytes of the UTF-8 sequence starting with `lead` (1 for a stray continuation byte).
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

void TutorialScript::Start() {
    StartSequence("PlayText", PlayText());
}

eng::Sequence TutorialScript::PlayText() {
    if (Description) Description->text.clear();
    co_await eng::Seconds(kFirstDelay);
    while (i < static_cast<int>(textArray.size())) {
        co_await eng::Seconds(kBetweenTexts);
        if (Description) Description->text.clear();
        // A copy: the list may change while the text is typed.
        const std::string text = textArray[static_cast<size_t>(i)];
        for (size_t pos = 0; pos < text.size();) {
            const size_t n = std::min(Utf8Length(static_cast<unsigned char>(text[pos])), text.size() - pos);
            if (Description) Description->text += text.substr(pos, n);
            pos += n;
            co_await eng::Seconds(kPerCharacter);
        }
        ++i;
    }
}

}  // namespace game

PH_REGISTER_COMPONENT(game::TutorialScript);
