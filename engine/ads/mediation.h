#pragma once
// The mediation ad SDK: one full-screen interstitial and one rewarded video per ad unit.
//
// Contract of every implementation:
// - Loads, shows and readiness queries are called on the main thread and never call back into
//   the caller: every result arrives later as one of the eleven events below, delivered on the
//   main thread at one point of the frame (an eng::System's FrameBegin), never from inside a call.
// - An ad unit is ready after its loaded event until it is shown; showing consumes it, so the
//   next show needs a new load. Showing an ad that is not ready reports failed-to-display.
// - A rewarded video reports reward-granted at most once per show, and only when it was watched
//   to the end; hidden is reported whenever the player closes it, rewarded or not.
#include <string>

#include "engine/core/event.h"

namespace eng::ads {

struct AdError {
    int code = 0;         // the SDK's error code (the local network: see local_ad_network.h)
    std::string message;  // for logs
};

// What a rewarded video grants. Label and amount are the ad unit's configuration.
struct AdReward {
    std::string label;
    double amount = 0.0;
};

using AdUnitEvent = Event<const std::string& /*adUnitId*/>;
using AdErrorEvent = Event<const std::string& /*adUnitId*/, const AdError&>;
using AdRewardEvent = Event<const std::string& /*adUnitId*/, const AdReward&>;

// The eleven events, in the order a client usually subscribes to them.
struct MediationEvents {
    AdUnitEvent interstitialLoaded;
    AdErrorEvent interstitialLoadFailed;
    AdErrorEvent interstitialDisplayFailed;
    AdUnitEvent interstitialHidden;  // closed by the player
    AdUnitEvent rewardedLoaded;
    AdErrorEvent rewardedLoadFailed;
    AdErrorEvent rewardedDisplayFailed;
    AdUnitEvent rewardedDisplayed;
    AdUnitEvent rewardedClicked;
    AdUnitEvent rewardedHidden;  // closed by the player, rewarded or not
    AdRewardEvent rewardedRewardGranted;
};

class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    // The account key; must be set before Initialize. Never logged.
    virtual void SetSdkKey(const std::string& key) = 0;
    // Starts the SDK (no list of ad units). Loads requested before it has finished may fail.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    MediationEvents& events() { return events_; }

protected:
    MediationEvents events_;
};

}  // namespace eng::ads
