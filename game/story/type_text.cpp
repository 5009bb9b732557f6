/*
 * Splits UTF-8 text into one string per code point and feeds those strings to a label at a timed
 * pace.
 */
#include "game/story/type_text.h"

#include "engine/ui/text.h"

namespace game {

std::vector<std::string> SplitCharacters(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        size_t len = 1;
        if (lead >= 0xF0 && lead < 0xF8)
            len = 4;
        else if (lead >= 0xE0)
            len = lead < 0xF0 ? 3 : 1;
        else if (lead >= 0xC0)
            len = 2;
        // A sequence cut short by the end of the text falls back to one byte, which keeps s[i + k]
        // in range: the two bytes E2 82 come out as two strings.
        if (i + len > s.size()) len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

eng::Sequence TypeCharacters(eng::ui::Text* label, std::string message, const float* letterPause) {
    const std::vector<std::string> chars = SplitCharacters(message);
    for (const std::string& c : chars) {
        if (label) label->text += c;
        co_await eng::NextFrame();
        // Read through the pointer at each pause, so the float must outlive the sequence.
        co_await eng::Seconds(*letterPause);
    }
}

}  // namespace game
