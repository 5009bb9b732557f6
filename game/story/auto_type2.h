#pragma once
// AutoType2: types its own label's scene text one character at a time, from its Start.
//
// Designer field:
//   letterPause  seconds after each character (scaled time); default 0.2
// `txtStory` is always the label on this component's own object, whatever the scene sets.
//
// Timed sequence: TypeText.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

class AutoType2 : public eng::Component {
public:
    float letterPause = 0.2f;
    eng::ui::Text* txtStory = nullptr;

    void Start() override;
    void PrintMessage();

    static void Reflect(eng::TypeBuilder<AutoType2>& t) {
        t.Field("letterPause", &AutoType2::letterPause)
            .Field("txtStory", &AutoType2::txtStory)
            .Op("PrintMessage", &AutoType2::PrintMessage);
    }

private:
    std::string message_;
};

}  // namespace game
