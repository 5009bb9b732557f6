#pragma once
// The splash-ad SDK: one full-screen splash advertisement per run.
namespace eng::ads {

// Splash options; empty means the SDK's defaults.
struct SplashConfig {};

class SplashSdk {
public:
    virtual ~SplashSdk() = default;
    // Shows the splash on the first request of a run that can be served; every later request
    // returns at once and shows nothing. Safe to call every frame.
    virtual void ShowSplash(const SplashConfig& config = {}) = 0;
    // True once the run's splash has been shown.
    virtual bool splashShown() const = 0;
};

}  // namespace eng::ads
