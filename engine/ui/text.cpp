/*
 * Registers the label component type under the name "Text".
 */
#include "engine/ui/text.h"

PH_REGISTER_COMPONENT_AS(eng::ui::Text, "Text");
