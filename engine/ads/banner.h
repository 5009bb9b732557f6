#pragma once
// The banner ad SDK: banner views and a full-screen interstitial of its own (the loading
// interstitial), after an initialisation that reports completion once.
//
// Contract: calls come from the main thread; callbacks (the initialisation-complete handler) run
// on the main thread at one point of the frame, never from inside a call. Ad objects are owned by
// the client: releasing one (destroying the handle) removes the ad without further callbacks.
#include <functional>
#include <memory>
#include <string>

namespace eng::ads {

// Size in screen points.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }  // the standard banner
};

enum class AdPosition { Top, Bottom };

// An ad request. The game asks without targeting options; the struct exists so it can grow.
struct AdRequest {};

struct InitializationStatus {
    bool ready = true;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    // Starts loading; a banner that fails to load simply does not appear.
    virtual void LoadAd(const AdRequest& request) = 0;
    // Shows the banner once it has loaded (at once, if it already has).
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the banner for good; later calls on this view do nothing.
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the ad when loaded; otherwise does nothing. Showing consumes it.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class BannerSdk {
public:
    virtual ~BannerSdk() = default;
    // Starts the SDK; `onComplete` runs once, at a later frame, on the main thread.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
};

}  // namespace eng::ads
