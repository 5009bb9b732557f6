#pragma once
#include "app/options.h"

namespace app {
// Runs the game as the options say; returns the process exit code.
int Run(const Options& opts);
// True when a window can be opened (an X11 or Wayland display, or SDL's offscreen driver asked for).
bool HaveDisplay();
}  // namespace app
