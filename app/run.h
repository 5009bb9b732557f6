#pragma once
#include "app/options.h"
#include "engine/ads/local_ad_network.h"

namespace app {
// Runs the game as the options say; returns the process exit code.
int Run(const Options& opts);
// True when a window can be opened (an X11 or Wayland display, or SDL's offscreen driver asked for).
bool HaveDisplay();
// The local ad network's settings for `--ads MODE` (the default settings when it is not given).
eng::ads::LocalAdSettings AdSettingsFor(const Options& opts);
}  // namespace app
