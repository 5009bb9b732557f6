#include "app/focus_pause.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace app {

bool FocusPause::Update(bool away, eng::World& world) {
    if (away == paused_) return paused_;
    paused_ = away;
    if (eng::AudioSystem* audio = world.services().Get<eng::AudioSystem>())
        audio->device().SetPaused(away || audio->paused());
    return paused_;
}

}  // namespace app
