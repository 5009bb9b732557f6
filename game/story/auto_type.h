#pragma once
// AutoType: types a text into a label one character at a time, on request (typeText).
//
// Designer field:
//   letterPause  seconds after each character (scaled time); default 0.2
//
// Timed sequence: TypeText. Nothing stops a running one: a second typeText clears the label and
// types alongside the first, both appending to the same label in turn.
#include <string>

#include "engine/core/component.h"

namespace eng::ui {
class Text;
}

namespace game {

class AutoType : public eng::Component {
public:
    float letterPause = 0.2f;

    // Clears `txt` and types `messg` into it.
    void typeText(eng::ui::Text* txt, const std::string& messg);
    // The text of the latest typeText (what the label shows once typed out).
    const std::string& message() const { return message_; }

    static void Reflect(eng::TypeBuilder<AutoType>& t) { t.Field("letterPause", &AutoType::letterPause); }

private:
    std::string message_;
};

}  // namespace game
