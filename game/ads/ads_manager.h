#pragma once
// AdsManager: the game's one contact with the three ad SDKs (mediation: interstitial and rewarded
// video; banner: the top banner and the loading interstitial; splash). One instance serves the
// whole run: the first manager keeps its object across scene changes and later ones destroy their
// own object at creation.
//
// Designer fields (scene-configured; the key and unit identifiers are never logged):
//   sdkKey                 mediation SDK key, handed over before the SDK initialises
//   moreFun                address opened by MoreFun, unchanged
//   InterstitialUnitID     mediation ad unit of the interstitial
//   isRewardedUsed         default true; when false the rewarded video is never subscribed to or loaded
//   RewardedUnitID         mediation ad unit of the rewarded video
//   BannerAdID             banner SDK ad unit of the top banner
//   LoadingInterstitialID  banner SDK ad unit of the loading interstitial
//
// Services used (from the world; a missing one makes the operations that need it do nothing):
//   eng::ads::MediationSdk, eng::ads::BannerSdk, eng::ads::SplashSdk, eng::platform::Platform.
//
// Keeping ads loaded: a failed load is retried 3 s later (scaled game time, so a paused game
// waits) through the delayed calls by name "LoadInterstitial" and "LoadRewardedAd"; after an ad
// was hidden or failed to display the next load is requested at once.
#include <memory>
#include <string>

#include "engine/ads/banner.h"
#include "engine/ads/mediation.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng::platform {
class Platform;
}
namespace eng::ads {
class SplashSdk;
}

class AdsManager : public eng::Component {
public:
    // Raised once for every rewarded video whose reward the mediation SDK grants. Subscribers
    // keep the Subscription that Add returns (typically: Add in OnEnable, Reset in OnDisable);
    // dropping or resetting it unsubscribes, also from inside a raise.
    using CompleteRewarded = eng::Event<>;
    static CompleteRewarded OnRewardedVideoCompleted;

    std::string sdkKey;
    std::string moreFun;
    std::string InterstitialUnitID;
    bool isRewardedUsed = true;
    std::string RewardedUnitID;
    std::string BannerAdID;
    std::string LoadingInterstitialID;

    ~AdsManager() override;

    // The singleton, or nullptr. With `world`, an empty singleton is first looked for among the
    // loaded scenes' objects of that world; a manager found there is kept across scene changes.
    static AdsManager* Instance();
    static AdsManager* Instance(eng::World& world);

    bool isRewardedAvailable();
    void ShowRewarded();
    void ShowInterstitial();
    void RequestLoadingInterstitial();
    void ShowLoadingInterstitial();
    void ShowSplashAd();
    void RateUs();
    void MoreFun();
    void ShowBannerAd();
    void HideBannerAd();
    void LoadInterstitial();
    void LoadRewardedAd();

    // The address RateUs opens: the store's details page of this game.
    std::string RateUsAddress() const;

    // Creation: the singleton rule, then the SDKs (see the header comment).
    void Awake() override;

    static void Reflect(eng::TypeBuilder<AdsManager>& t);

private:
    void Initialiaze();
    void InitializeBannerAds();

    // Mediation SDK event handlers; identifiers, error codes and reward contents are ignored.
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const eng::ads::AdError& error);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const eng::ads::AdError& error);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const eng::ads::AdError& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const eng::ads::AdError& error);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
    void OnRewardedAdClickedEvent(const std::string& adUnitId);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const eng::ads::AdReward& reward);

    eng::ads::MediationSdk* mediation() const;
    eng::ads::BannerSdk* bannerSdk() const;
    eng::ads::SplashSdk* splashSdk() const;
    eng::platform::Platform* platform() const;

    static AdsManager* _instance;
    std::unique_ptr<eng::ads::InterstitialAd> interstitial;
    std::unique_ptr<eng::ads::BannerView> bannerAd;
    // The SDK event subscriptions (removed when the manager goes) and the banner init's liveness.
    std::vector<eng::Subscription> subscriptions_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
