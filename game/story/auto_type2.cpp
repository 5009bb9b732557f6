/*
 * Uses the label's scene text as the message and types it back through a sequence.
 */
#include "game/story/auto_type2.h"

#include "engine/core/object.h"
#include "game/story/type_text.h"

namespace game {

void AutoType2::Start() {
    PrintMessage();
}

void AutoType2::PrintMessage() {
    txtStory = gameObject().GetComponent<eng::ui::Text>();
    if (!txtStory) return;
    // Copied before the clear, because the label is the only source of the text.
    message_ = txtStory->text;
    txtStory->text.clear();
    StartSequence("TypeText", TypeCharacters(txtStory, message_, &letterPause));
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::AutoType2, "AutoType2");
