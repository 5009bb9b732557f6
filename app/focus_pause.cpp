/*
 * Turns the window's away state into a choice to run or skip a frame, keeping the sound device in
 * step.
 */
#include "app/focus_pause.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace app {

bool FocusPause::Update(bool away, eng::World& world) {
    if (!away) askedPause_ = false;
    if (away && !paused_ && !askedPause_) {
        askedPause_ = true;
        auto* in = world.services().Get<eng::input::Input>();
        // Without an input service, or with time already stopped, the pause starts at once.
        if (in && world.time().timeScale > 0.f) {
            in->Press(eng::input::kPause);
            return false;  // one more frame: the game opens its pause panel
        }
    }
    if (away == paused_) return paused_;
    paused_ = away;
    if (eng::AudioSystem* audio = world.services().Get<eng::AudioSystem>())
        audio->device().SetPaused(away || audio->paused());
    return paused_;
}

}  // namespace app
