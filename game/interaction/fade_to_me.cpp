/*
 * Registers its object with the ObstructionFader at Start and unregisters it on destruction, so
 * the fader does not keep an object whose component is gone.
 */
#include "game/interaction/fade_to_me.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/interaction/obstruction_fader.h"

namespace game {

FadeToMe::~FadeToMe() {
    if (ObstructionFader::Instance) ObstructionFader::Instance->Unregister(gameObject());
}

void FadeToMe::Start() {
    ObstructionFader* fader = ObstructionFader::Instance;
    // Instance may still be unset here, so the scene is searched.
    if (!fader) fader = world().FindObjectOfType<ObstructionFader>(true);
    if (fader)
        fader->Register(gameObject());
    else
        eng::log::Warn("FadeToMe on {}: no ObstructionFader in the scene", gameObject().Path());
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::FadeToMe, "FadeToMe");
