#pragma once
// PEDestoryTimed: a component without behaviour, kept because scenes carry it.
#include "engine/core/component.h"

namespace game {

class PEDestoryTimed : public eng::Component {};

}  // namespace game
