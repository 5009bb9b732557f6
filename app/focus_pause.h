#pragma once
// Pausing while the window is away (unfocused or minimised): the world is not stepped, so game
// time, physics and sequences stand still without touching the game's time scale, and the sound
// device is paused directly (no frame runs to carry the world's audio-pause flag to it). The
// game's own flags are never changed; on return the device follows the audio system's state again.
//
// So that the player comes back to the pause panel rather than to play resuming the instant focus
// returns, the first turn away presses the "Pause" action (what Escape does) and lets one more
// frame run, in which the game opens its pause panel; only then the world stands still. That
// happens only while the game runs (time scale above 0): a game already paused, or under an ad,
// is left as it is.
namespace eng {
class World;
}

namespace app {

class FocusPause {
public:
    // Call once per loop turn with whether the window is away; true: skip this turn's frame.
    bool Update(bool away, eng::World& world);
    bool paused() const { return paused_; }

private:
    bool paused_ = false;
    bool askedPause_ = false;
};

}  // namespace app
