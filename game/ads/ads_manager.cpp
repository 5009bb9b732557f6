/*
 * Runs the game's ads through SDK services looked up in the world: mediation for interstitials and
 * rewarded videos, a banner SDK for the banner and a separate loading interstitial, and a splash
 * SDK. Awake settles which manager is the singleton, starts mediation, subscribes to its events
 * and requests the first ads. From then on the event handlers keep the cycle going, loading again
 * after a failed load, a failed display or a dismissal. A granted reward leaves through the static
 * OnRewardedVideoCompleted. Where a service is absent, the operations that need it do nothing.
 */
#include "game/ads/ads_manager.h"

#include "engine/ads/splash.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

// Static, so listeners attach to the class and need not know which manager survives a scene
// change.
AdsManager::CompleteRewarded AdsManager::OnRewardedVideoCompleted;
AdsManager* AdsManager::_instance = nullptr;

namespace {
constexpr float kRetrySeconds = 3.f;  // scaled game time between a failed load and the next

// Percent-encodes a query value (RFC 3986 unreserved characters stay as they are).
std::string EncodeQueryValue(const std::string& v) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : v) {
        // Explicit ranges keep the result independent of the locale, unlike isalnum.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // '/' is 0x2F, so the high half gives '2', the low half 'F', and the output is "%2F".
            // Reading v as unsigned char keeps bytes from 0x80 up inside the table; a signed char
            // could give a negative index.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

// The registered names are separate string literals: renaming a C++ member does not change the
// name it is registered under.
void AdsManager::Reflect(eng::TypeBuilder<AdsManager>& t) {
    t.Field("sdkKey", &AdsManager::sdkKey)
        .Field("moreFun", &AdsManager::moreFun)
        .Field("InterstitialUnitID", &AdsManager::InterstitialUnitID)
        .Field("isRewardedUsed", &AdsManager::isRewardedUsed)
        .Field("RewardedUnitID", &AdsManager::RewardedUnitID)
        .Field("BannerAdID", &AdsManager::BannerAdID)
        .Field("LoadingInterstitialID", &AdsManager::LoadingInterstitialID)
        .Op("ShowRewarded", &AdsManager::ShowRewarded)
        .Op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .Op("RequestLoadingInterstitial", &AdsManager::RequestLoadingInterstitial)
        .Op("ShowLoadingInterstitial", &AdsManager::ShowLoadingInterstitial)
        .Op("ShowSplashAd", &AdsManager::ShowSplashAd)
        .Op("RateUs", &AdsManager::RateUs)
        .Op("MoreFun", &AdsManager::MoreFun)
        .Op("ShowBannerAd", &AdsManager::ShowBannerAd)
        .Op("HideBannerAd", &AdsManager::HideBannerAd)
        .Op("LoadInterstitial", &AdsManager::LoadInterstitial)
        .Op("LoadRewardedAd", &AdsManager::LoadRewardedAd);
}

// Only the current singleton clears the pointer, so destroying a duplicate leaves the first
// manager in place. The flag set to false is the one the banner callback checks.
AdsManager::~AdsManager() {
    // A world may be torn down without OnDestroy; never leave the singleton dangling.
    if (_instance == this) _instance = nullptr;
    *alive_ = false;
}

AdsManager* AdsManager::Instance() {
    return _instance;
}

// Can find the manager before its Awake has run. Once an instance is set, `world` is not
// consulted.
AdsManager* AdsManager::Instance(eng::World& world) {
    if (!_instance) {
        _instance = world.FindObjectOfType<AdsManager>();
        if (_instance) world.DontDestroyOnLoad(_instance->gameObject());
    }
    return _instance;
}

// Looked up on each use instead of being cached; null means the world has no such service, and
// callers check for it.
eng::ads::MediationSdk* AdsManager::mediation() const {
    return world().services().Get<eng::ads::MediationSdk>();
}
eng::ads::BannerSdk* AdsManager::bannerSdk() const {
    return world().services().Get<eng::ads::BannerSdk>();
}
eng::ads::SplashSdk* AdsManager::splashSdk() const {
    return world().services().Get<eng::ads::SplashSdk>();
}
eng::platform::Platform* AdsManager::platform() const {
    return world().services().Get<eng::platform::Platform>();
}

void AdsManager::Awake() {
    // Three cases: no singleton yet, so this one takes the role; another one holds it, so this
    // object goes; or Instance(world) already chose this one, in which case neither branch runs
    // and setup continues below.
    if (!_instance) {
        _instance = this;
        world().DontDestroyOnLoad(gameObject());
    } else if (_instance != this) {
        // A later scene brought its own manager: the first one stays, this one goes unused.
        world().Destroy(gameObject());
        // Leaving here keeps a duplicate from subscribing, which would make each ad event trigger
        // a second load.
        return;
    }
    if (auto* m = mediation()) {
        m->SetSdkKey(sdkKey);
        m->Initialize();
    } else {
        eng::log::Warn(
            "AdsManager: no mediation ad SDK in this world; interstitials and rewarded videos are off");
    }
    // Returns at once without mediation, while the banner setup after it depends only on its own
    // SDK.
    Initialiaze();
    InitializeBannerAds();
}

// Handlers are attached before the matching first load, so an outcome reported during the load
// call itself is not missed.
void AdsManager::Initialiaze() {
    auto* m = mediation();
    if (!m) return;
    eng::ads::MediationEvents& e = m->events();
    subscriptions_.push_back(
        e.interstitialLoaded.Add([this](const std::string& id) { OnInterstitialLoadedEvent(id); }));
    subscriptions_.push_back(e.interstitialLoadFailed.Add(
        [this](const std::string& id, const eng::ads::AdError& err) { OnInterstitialFailedEvent(id, err); }));
    subscriptions_.push_back(
        e.interstitialDisplayFailed.Add([this](const std::string& id, const eng::ads::AdError& err) {
            InterstitialFailedToDisplayEvent(id, err);
        }));
    subscriptions_.push_back(
        e.interstitialHidden.Add([this](const std::string& id) { OnInterstitialDismissedEvent(id); }));
    LoadInterstitial();
    // Read once, at setup: switching the flag on later adds neither the rewarded handlers nor the
    // first load.
    if (!isRewardedUsed) return;
    subscriptions_.push_back(
        e.rewardedLoaded.Add([this](const std::string& id) { OnRewardedAdLoadedEvent(id); }));
    subscriptions_.push_back(e.rewardedLoadFailed.Add(
        [this](const std::string& id, const eng::ads::AdError& err) { OnRewardedAdFailedEvent(id, err); }));
    subscriptions_.push_back(
        e.rewardedDisplayFailed.Add([this](const std::string& id, const eng::ads::AdError& err) {
            OnRewardedAdFailedToDisplayEvent(id, err);
        }));
    subscriptions_.push_back(
        e.rewardedDisplayed.Add([this](const std::string& id) { OnRewardedAdDisplayedEvent(id); }));
    subscriptions_.push_back(
        e.rewardedClicked.Add([this](const std::string& id) { OnRewardedAdClickedEvent(id); }));
    subscriptions_.push_back(
        e.rewardedHidden.Add([this](const std::string& id) { OnRewardedAdDismissedEvent(id); }));
    subscriptions_.push_back(
        e.rewardedRewardGranted.Add([this](const std::string& id, const eng::ads::AdReward& r) {
            OnRewardedAdReceivedRewardEvent(id, r);
        }));
    LoadRewardedAd();
}

void AdsManager::InitializeBannerAds() {
    auto* b = bannerSdk();
    if (!b) return;
    // The SDK may report after this manager is gone (a world torn down): check liveness.
    std::weak_ptr<bool> alive = alive_;
    // The banner waits for the SDK to report, but the status is not examined. The weak pointer is
    // needed because the captured `this` cannot show whether the manager still exists.
    b->Initialize([this, alive](const eng::ads::InitializationStatus&) {
        if (auto a = alive.lock(); a && *a) ShowBannerAd();
    });
}

// ---- operations --------------------------------------------------------------------------------------

bool AdsManager::isRewardedAvailable() {
    // The rewarded cycle exists only when it was set up at creation.
    if (!isRewardedUsed) return false;
    auto* m = mediation();
    return m && m->IsRewardedAdReady(RewardedUnitID);
}

// Does nothing when no video is ready, and gives the caller no sign of it; isRewardedAvailable
// tells beforehand. The reward arrives later, through the event.
void AdsManager::ShowRewarded() {
    auto* m = mediation();
    if (m && isRewardedAvailable()) m->ShowRewardedAd(RewardedUnitID);
}

void AdsManager::ShowInterstitial() {
    auto* m = mediation();
    if (m && m->IsInterstitialReady(InterstitialUnitID)) m->ShowInterstitial(InterstitialUnitID);
}

// Stands apart from the mediation cycle: it has its own unit ID and none of the retries or reloads
// below. Call it well ahead of ShowLoadingInterstitial, which skips an ad that has not finished
// loading.
void AdsManager::RequestLoadingInterstitial() {
    auto* b = bannerSdk();
    if (!b) return;
    // Replaces (releases) the earlier one, loaded or not.
    interstitial = b->CreateInterstitial(LoadingInterstitialID);
    interstitial->LoadAd(eng::ads::AdRequest{});
}

void AdsManager::ShowLoadingInterstitial() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void AdsManager::ShowSplashAd() {
    if (auto* s = splashSdk()) s->ShowSplash();
}

// Empty without a platform. An identifier "a.b c" ends the address as "id=a.b%20c".
std::string AdsManager::RateUsAddress() const {
    auto* p = platform();
    if (!p) return {};
    return p->info().storeWebHost + "/store/apps/details?id=" + EncodeQueryValue(p->applicationIdentifier());
}

void AdsManager::RateUs() {
    if (auto* p = platform()) p->OpenURL(RateUsAddress());
}

void AdsManager::MoreFun() {
    if (auto* p = platform()) p->OpenURL(moreFun);
}

void AdsManager::ShowBannerAd() {
    auto* b = bannerSdk();
    if (!b) return;
    bannerAd = b->CreateBannerView(BannerAdID, eng::ads::AdSize::Banner(), eng::ads::AdPosition::Top);
    // Show follows without checking for a load result.
    bannerAd->LoadAd(eng::ads::AdRequest{});
    bannerAd->Show();
}

void AdsManager::HideBannerAd() {
    if (!bannerAd) return;  // never shown, or already hidden
    bannerAd->Hide();
    bannerAd->Destroy();
    // Clearing the pointer makes a second hide a no-op; the next ShowBannerAd creates a new view.
    bannerAd.reset();
}

void AdsManager::LoadInterstitial() {
    if (auto* m = mediation()) m->LoadInterstitial(InterstitialUnitID);
}

void AdsManager::LoadRewardedAd() {
    if (auto* m = mediation()) m->LoadRewardedAd(RewardedUnitID);
}

// ---- SDK event handlers -------------------------------------------------------------------------------

void AdsManager::OnInterstitialLoadedEvent(const std::string&) {}
void AdsManager::OnInterstitialFailedEvent(const std::string&, const eng::ads::AdError&) {
    // The pause matters: loading again at once would loop as fast as the SDK can fail, for
    // instance while offline.
    Invoke("LoadInterstitial", kRetrySeconds);
}
void AdsManager::InterstitialFailedToDisplayEvent(const std::string&, const eng::ads::AdError&) {
    // No pause is needed here, because if this new load fails, the handler above delays the next
    // one.
    LoadInterstitial();
}
void AdsManager::OnInterstitialDismissedEvent(const std::string&) {
    // The ad just shown is used up, so the next is requested now to be ready in time.
    LoadInterstitial();
}
void AdsManager::OnRewardedAdLoadedEvent(const std::string&) {}
void AdsManager::OnRewardedAdFailedEvent(const std::string&, const eng::ads::AdError&) {
    Invoke("LoadRewardedAd", kRetrySeconds);
}
void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const eng::ads::AdError&) {
    LoadRewardedAd();
}
void AdsManager::OnRewardedAdDisplayedEvent(const std::string&) {}
void AdsManager::OnRewardedAdClickedEvent(const std::string&) {}
void AdsManager::OnRewardedAdDismissedEvent(const std::string&) {
    LoadRewardedAd();
}
void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const eng::ads::AdReward&) {
    // Raised on the grant, not on dismissal, so a video closed without a grant pays nothing. The
    // SDK's reward details are not passed on.
    OnRewardedVideoCompleted.Raise();
}

PH_REGISTER_COMPONENT(AdsManager);
