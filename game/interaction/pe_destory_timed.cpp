/*
 * Registers a component that adds no behaviour, under its scene name.
 */
#include "game/interaction/pe_destory_timed.h"

PH_REGISTER_COMPONENT_AS(game::PEDestoryTimed, "PEDestoryTimed");
