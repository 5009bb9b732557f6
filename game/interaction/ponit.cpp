/*
 * Makes the Ponit component known to the engine by name.
 */
#include "game/interaction/ponit.h"

PH_REGISTER_COMPONENT_AS(game::Ponit, "Ponit");
