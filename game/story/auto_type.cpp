/*
 * Keeps its own copy of the message and starts a sequence that types it, passing a pointer to
 * letterPause.
 */
#include "game/story/auto_type.h"

#include "engine/ui/text.h"
#include "game/story/type_text.h"

namespace game {

void AutoType::typeText(eng::ui::Text* txt, const std::string& messg) {
    message_ = messg;
    if (txt) txt->text.clear();
    StartSequence("TypeText", TypeCharacters(txt, message_, &letterPause));
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::AutoType, "AutoType");
