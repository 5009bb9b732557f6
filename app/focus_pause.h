#pragma once
// Pausing while the window is away (unfocused or minimised): the world is not stepped, so game
// time, physics and sequences stand still without touching the game's time scale, and the sound
// device is paused directly (no frame runs to carry the world's audio-pause flag to it). The
// game's own flags are never changed; on return the device follows the audio system's state again.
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
};

}  // namespace app
