#pragma once
// The typing loop shared by AutoType and AutoType2.
#include <string>
#include <vector>

#include "engine/core/sequence.h"

namespace eng::ui {
class Text;
}

namespace game {

// The characters of UTF-8 `s`, one string per code point, in order. A malformed byte is taken
// as a character of its own.
std::vector<std::string> SplitCharacters(const std::string& s);

// Appends the characters of `message` (taken as it is now) to `label` one by one: the first at
// once, each further one a frame plus `*letterPause` seconds (scaled time, read at each pause)
// after the one before. Text written into the label meanwhile is kept; characters go behind it.
eng::Sequence TypeCharacters(eng::ui::Text* label, std::string message, const float* letterPause);

}  // namespace game
