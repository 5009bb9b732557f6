#pragma once
// The local ad network: our own implementation of the three ad SDKs, for offline play and tests.
//
// - Loads complete or fail `loadSeconds` after the request, on the world's unscaled clock (the
//   network is outside the game, so a paused game does not stop it; headless runs use the
//   world's virtual clock, so results are repeatable).
// - The fill mode (LocalAdSettings::fill, or the command line's `--ads MODE`) decides every load:
//   "fill" always fills, "nofill" never does, "fail:N" fails the first N loads of each ad unit and
//   then fills, "nodisplay" fills but every show fails to display.
// - A shown interstitial, rewarded video, loading interstitial or splash is a full-screen overlay
//   with a countdown (unscaled seconds) and a close button. While it is up the game is paused
//   and muted (time scale 0, World::SetAudioPaused(true)); when it closes both are put back as
//   they were when it opened, or as the game set them while it was up (a reward handler that
//   resumes play): such a change is held back until the close. A rewarded video grants its reward when its
//   countdown reaches 0; closing it earlier grants nothing. Hidden is reported either way. One overlay at a
//   time.
// - The banner is a strip of its AdSize at the top (or bottom) of the screen while loaded and shown.
// - The splash shows on the first request of the run that finds no other overlay up, never again.
// - Every event and callback is delivered from FrameBegin (World::Frame step 2) on the main
//   thread, in the order it arose; nothing is called back from inside a load or show call.
//   A result that arises while events are being delivered waits for the next frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/banner.h"
#include "engine/ads/mediation.h"
#include "engine/ads/splash.h"
#include "engine/core/world.h"

namespace eng::ads {

// Error codes the local network reports.
enum LocalAdError : int {
    kErrNotInitialized = 1,  // a load before Initialize
    kErrNoFill = 2,          // the fill mode refused the load
    kErrNotReady = 3,        // show without a loaded ad
    kErrAlreadyShowing = 4,  // show while another overlay is up
    kErrDisplayFailed = 5,   // "nodisplay" mode
};

struct LocalAdSettings {
    enum class Fill { Always, Never, FailThenFill, NoDisplay };
    Fill fill = Fill::Always;
    int failCount = 0;                 // FailThenFill: failed loads per ad unit before it fills; >= 0
    double loadSeconds = 0.5;          // request to result, unscaled seconds; >= 0
    double initSeconds = 0.25;         // Initialize to its completion report, unscaled seconds; >= 0
    double interstitialSeconds = 5.0;  // countdown of an interstitial (and loading interstitial)
    double rewardedSeconds = 15.0;     // countdown of a rewarded video: watch this long for the reward
    double splashSeconds = 3.0;        // countdown of the splash card; the splash closes itself at 0
    // When true every overlay closes itself when its countdown ends (headless runs, the bot).
    bool autoClose = false;
    AdReward reward{"Reward", 1.0};  // what a rewarded video reports as granted
};

// Parses a fill mode: "fill", "nofill", "fail:N" (N in 0..1000000), "nodisplay". On failure
// returns false, leaves `out` unchanged and fills `error` with one line for the user.
bool ParseAdMode(std::string_view text, LocalAdSettings& out, std::string& error);
// The mode as ParseAdMode reads it back ("fail:3").
std::string AdModeName(const LocalAdSettings& s);

enum class OverlayKind { Interstitial, Rewarded, LoadingInterstitial, Splash };
const char* OverlayKindName(OverlayKind k);

// What the window draws for the overlay that is up.
struct AdOverlayView {
    OverlayKind kind = OverlayKind::Interstitial;
    std::string adUnitId;
    double duration = 0.0;      // countdown length, seconds
    double remaining = 0.0;     // seconds left, 0 when the countdown has ended
    bool rewardEarned = false;  // rewarded video watched to the end (the reward was granted)
    bool closeRequested = false;
};

// A banner that is on screen.
struct BannerStrip {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
};

class LocalAdNetwork final : public MediationSdk, public BannerSdk, public SplashSdk, public System {
public:
    explicit LocalAdNetwork(LocalAdSettings settings = {});
    ~LocalAdNetwork() override;

    // Hands the three SDK interfaces to the world's services and ticks in its FrameBegin, in the
    // world's Ads slot (SystemOrder). The network must outlive the world or be uninstalled first.
    void Install(World& world);
    void Uninstall();

    const LocalAdSettings& settings() const { return settings_; }
    // Applies to loads and shows requested from now on.
    void SetSettings(const LocalAdSettings& s) { settings_ = s; }

    // ---- MediationSdk ----------------------------------------------------------------------------
    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    bool IsInitialized() const override { return mediationReady_; }
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    // ---- BannerSdk -------------------------------------------------------------------------------
    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;

    // ---- SplashSdk -------------------------------------------------------------------------------
    void ShowSplash(const SplashConfig& config = {}) override;
    bool splashShown() const override { return splashShown_; }

    // ---- the overlay, for the window and tests ---------------------------------------------------
    // The overlay that is up, or nullptr. Valid until the next FrameBegin.
    const AdOverlayView* overlay() const { return overlay_ ? &overlay_->view : nullptr; }
    // True from a successful show until its overlay has closed.
    bool overlayBusy() const { return overlay_ || pendingOverlay_; }
    // The close button (mouse, touch, gamepad). Takes effect at the next FrameBegin; a rewarded
    // video closed before its countdown ended grants nothing.
    void CloseOverlay();
    // A press on the ad itself: reported as clicked (rewarded video), the overlay stays up.
    void ClickOverlay();
    std::vector<BannerStrip> visibleBanners() const;

    // ---- counters, for tests and the dev overlay -------------------------------------------------
    int loadRequests(OverlayKind kind, const std::string& adUnitId) const;
    int overlaysShown(OverlayKind kind) const;

    // ---- System ----------------------------------------------------------------------------------
    void FrameBegin(World& world) override;

    struct BannerState;
    struct LoadingAdState;

private:
    struct Unit {
        bool loading = false;
        bool ready = false;
        int failures = 0;  // failed loads so far
        int requests = 0;
    };
    struct PendingLoad {
        OverlayKind kind;  // Interstitial / Rewarded; LoadingInterstitial for banner-SDK ads
        std::string adUnitId;
        double due = 0.0;
        uint64_t frame = 0;  // requested during this FrameBegin count
        std::weak_ptr<BannerState> banner;
        std::weak_ptr<LoadingAdState> loadingAd;
    };
    struct Overlay {
        AdOverlayView view;
        double endsAt = 0.0;
        float savedTimeScale = 1.f;
        bool savedAudioPaused = false;
    };
    friend class LocalBannerView;
    friend class LocalInterstitialAd;

    Unit& UnitOf(OverlayKind kind, const std::string& id);
    // Decides a load for `unit` by the fill mode; counts a failure.
    bool DecideFill(Unit& unit);
    void RequestMediationLoad(OverlayKind kind, const std::string& id);
    void ShowMediation(OverlayKind kind, const std::string& id);
    void RequestBannerSdkLoad(std::weak_ptr<BannerState> b, std::weak_ptr<LoadingAdState> l,
                              const std::string& id);
    void RequestOverlay(OverlayKind kind, const std::string& id, double seconds);
    void Post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
    void OpenOverlay(World& w);
    void HoldPause(World& w);
    void CloseNow(World& w);
    int& ShownCount(OverlayKind k) { return shown_[static_cast<int>(k)]; }

    LocalAdSettings settings_;
    World* world_ = nullptr;
    double now_ = 0.0;     // unscaled seconds, as of the last FrameBegin
    uint64_t frames_ = 0;  // FrameBegins so far
    bool hasKey_ = false;
    bool mediationStarted_ = false;
    bool mediationReady_ = false;
    bool splashShown_ = false;
    std::map<std::string, Unit> interstitials_, rewarded_, loadingAds_;
    std::vector<PendingLoad> loads_;
    struct PendingInit {
        double due;
        uint64_t frame;
        std::function<void(const InitializationStatus&)> fn;
    };
    std::vector<PendingInit> inits_;
    std::vector<std::weak_ptr<BannerState>> banners_;
    std::unique_ptr<Overlay> pendingOverlay_, overlay_;
    std::deque<std::function<void()>> queue_;
    int shown_[4] = {0, 0, 0, 0};
};

// Installs `network` in `world` (services and system). Same as network.Install(world).
inline void InstallLocalAds(World& world, LocalAdNetwork& network) {
    network.Install(world);
}

}  // namespace eng::ads
