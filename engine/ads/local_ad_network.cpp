/*
 * Simulates ad loading, display and reward on a world's unscaled clock, with no real network
 * behind it. Load and initialisation requests are only recorded with a due time, and show requests
 * leave a pending overlay or a queued error. FrameBegin then does the work: it settles what is
 * due, advances or closes the overlay, opens a pending one, and finally runs the queued callbacks.
 * Banner-SDK handles own their state while the network keeps weak references, so dropping a handle
 * is enough to cancel its ad.
 */
#include "engine/ads/local_ad_network.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"

namespace eng::ads {

// ---- settings ------------------------------------------------------------------------------------

bool ParseAdMode(std::string_view text, LocalAdSettings& out, std::string& error) {
    using Fill = LocalAdSettings::Fill;
    if (text == "fill") {
        out.fill = Fill::Always;
        return true;
    }
    if (text == "nofill") {
        out.fill = Fill::Never;
        return true;
    }
    if (text == "nodisplay") {
        out.fill = Fill::NoDisplay;
        return true;
    }
    // substr clamps to the text's length, so a text shorter than the prefix simply does not match.
    if (text.substr(0, 5) == "fail:") {
        const std::string_view n = text.substr(5);
        int v = 0;
        auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
        // from_chars stops at the first character it cannot use, so the end pointer must be
        // checked too: "fail:3" passes, "fail:3x" does not. It also accepts a minus sign, which is
        // why v >= 0 is tested. `out` is written only after all checks pass.
        if (!n.empty() && ec == std::errc() && p == n.data() + n.size() && v >= 0 && v <= 1000000) {
            out.fill = Fill::FailThenFill;
            out.failCount = v;
            return true;
        }
        error = "ads mode fail:N needs a whole number N from 0 to 1000000, got '" + std::string(text) + "'";
        return false;
    }
    error = "unknown ads mode '" + std::string(text) + "' (expected fill, nofill, fail:N or nodisplay)";
    return false;
}

std::string AdModeName(const LocalAdSettings& s) {
    switch (s.fill) {
        case LocalAdSettings::Fill::Always:
            return "fill";
        case LocalAdSettings::Fill::Never:
            return "nofill";
        case LocalAdSettings::Fill::FailThenFill:
            return "fail:" + std::to_string(s.failCount);
        case LocalAdSettings::Fill::NoDisplay:
            return "nodisplay";
    }
    // Reached only with a value outside the enum, since each enumerator returns above.
    return "fill";
}

const char* OverlayKindName(OverlayKind k) {
    switch (k) {
        case OverlayKind::Interstitial:
            return "interstitial";
        case OverlayKind::Rewarded:
            return "rewarded video";
        case OverlayKind::LoadingInterstitial:
            return "loading interstitial";
        case OverlayKind::Splash:
            return "splash";
    }
    return "ad";
}

// ---- banner SDK ad objects -------------------------------------------------------------------------

struct LocalAdNetwork::BannerState {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    bool shown = false;
    bool destroyed = false;
};

struct LocalAdNetwork::LoadingAdState {
    std::string adUnitId;
    bool loaded = false;
    bool destroyed = false;
};

class LocalBannerView final : public BannerView {
public:
    LocalBannerView(LocalAdNetwork& n, std::shared_ptr<LocalAdNetwork::BannerState> s)
        : net_(n), s_(std::move(s)) {}
    // Marks the state before the handle's reference goes away and does not touch the network.
    ~LocalBannerView() override { s_->destroyed = true; }
    void LoadAd(const AdRequest&) override {
        // The empty first or second argument of the request tells FrameBegin which kind of ad the
        // load is for; a banner leaves the loading-ad slot empty.
        if (!s_->destroyed) net_.RequestBannerSdkLoad(s_, {}, s_->adUnitId);
    }
    // Only records the wish. visibleBanners also needs loaded, so Show may be called before the
    // load completes, and the banner appears once it does.
    void Show() override { s_->shown = true; }
    void Hide() override { s_->shown = false; }
    void Destroy() override { s_->destroyed = true; }

private:
    LocalAdNetwork& net_;
    std::shared_ptr<LocalAdNetwork::BannerState> s_;
};

class LocalInterstitialAd final : public InterstitialAd {
public:
    LocalInterstitialAd(LocalAdNetwork& n, std::shared_ptr<LocalAdNetwork::LoadingAdState> s)
        : net_(n), s_(std::move(s)) {}
    ~LocalInterstitialAd() override { s_->destroyed = true; }
    void LoadAd(const AdRequest&) override {
        if (!s_->destroyed) net_.RequestBannerSdkLoad({}, s_, s_->adUnitId);
    }
    bool IsLoaded() const override { return s_->loaded && !s_->destroyed; }
    void Show() override {
        // When another overlay is up or pending, the ad stays loaded and can be shown later. No
        // error is reported on this path, unlike ShowMediation.
        if (!IsLoaded() || net_.overlayBusy()) return;
        s_->loaded = false;
        net_.RequestOverlay(OverlayKind::LoadingInterstitial, s_->adUnitId,
                            net_.settings().interstitialSeconds);
    }
    void Destroy() override { s_->destroyed = true; }

private:
    LocalAdNetwork& net_;
    std::shared_ptr<LocalAdNetwork::LoadingAdState> s_;
};

// ---- the network -----------------------------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings) : settings_(std::move(settings)) {}

LocalAdNetwork::~LocalAdNetwork() {
    Uninstall();
}

void LocalAdNetwork::Install(World& world) {
    // Leaves an earlier world first, so one network is registered in at most one world.
    Uninstall();
    world_ = &world;
    // Due times are computed from now_, so it must match the world's clock before the first
    // FrameBegin. With a world at 10 s, a load of 0.5 s is due at 10.5; from a now_ of 0 it would
    // be due at 0.5 and complete on the next frame.
    now_ = world.time().unscaledTime;
    world.services().Set<MediationSdk>(this);
    world.services().Set<BannerSdk>(this);
    world.services().Set<SplashSdk>(this);
    world.services().Set<LocalAdNetwork>(this);
    world.AddSystem(*this, SystemOrder::Ads);
}

void LocalAdNetwork::Uninstall() {
    if (!world_) return;
    Services& s = world_->services();
    // Each service is cleared only if it still points here, so a network installed later in the
    // same world keeps its registration.
    if (s.Get<MediationSdk>() == this) s.Set<MediationSdk>(nullptr);
    if (s.Get<BannerSdk>() == this) s.Set<BannerSdk>(nullptr);
    if (s.Get<SplashSdk>() == this) s.Set<SplashSdk>(nullptr);
    if (s.Get<LocalAdNetwork>() == this) s.Set<LocalAdNetwork>(nullptr);
    world_->RemoveSystem(*this);
    world_ = nullptr;
}

// Creates the unit on first use. Banners and loading interstitials share the loadingAds_ map, so
// two ads with the same id there also share their failure and request counts. References into a
// std::map stay valid when other units are added.
LocalAdNetwork::Unit& LocalAdNetwork::UnitOf(OverlayKind kind, const std::string& id) {
    switch (kind) {
        case OverlayKind::Interstitial:
            return interstitials_[id];
        case OverlayKind::Rewarded:
            return rewarded_[id];
        default:
            return loadingAds_[id];
    }
}

// With a failCount of 2, a unit's loads see failures 0, 1 and 2: the first two are refused and the
// third fills. Refusals under Never raise the same count, so they also use up failures if the mode
// later becomes FailThenFill.
bool LocalAdNetwork::DecideFill(Unit& u) {
    bool fill = true;
    switch (settings_.fill) {
        case LocalAdSettings::Fill::Always:
        case LocalAdSettings::Fill::NoDisplay:
            fill = true;
            break;
        case LocalAdSettings::Fill::Never:
            fill = false;
            break;
        case LocalAdSettings::Fill::FailThenFill:
            fill = u.failures >= settings_.failCount;
            break;
    }
    if (!fill) ++u.failures;
    return fill;
}

void LocalAdNetwork::SetSdkKey(const std::string& key) {
    hasKey_ = !key.empty();
}

void LocalAdNetwork::Initialize() {
    // Repeated calls are ignored, so the mediation start-up is queued once.
    if (mediationStarted_) return;
    mediationStarted_ = true;
    if (!hasKey_) log::Warn("ads: the mediation SDK was initialised without a key; every load will fail");
    // IsInitialized turns true only when this callback is delivered, not when Initialize is
    // called. The negative delay guard keeps the due time from lying before the request.
    inits_.push_back({now_ + std::max(0.0, settings_.initSeconds), frames_,
                      [this](const InitializationStatus&) { mediationReady_ = true; }});
}

void LocalAdNetwork::RequestMediationLoad(OverlayKind kind, const std::string& id) {
    Unit& u = UnitOf(kind, id);
    ++u.requests;
    // A request for a unit that is already loading or ready is counted but starts no second load,
    // and no event follows from it.
    if (u.loading || u.ready) return;
    u.loading = true;
    loads_.push_back({kind, id, now_ + std::max(0.0, settings_.loadSeconds), frames_, {}, {}});
}

void LocalAdNetwork::LoadInterstitial(const std::string& id) {
    RequestMediationLoad(OverlayKind::Interstitial, id);
}
void LocalAdNetwork::LoadRewardedAd(const std::string& id) {
    RequestMediationLoad(OverlayKind::Rewarded, id);
}

bool LocalAdNetwork::IsInterstitialReady(const std::string& id) const {
    auto it = interstitials_.find(id);
    // Uses find instead of UnitOf, so asking about an unknown id adds no unit.
    return it != interstitials_.end() && it->second.ready;
}
bool LocalAdNetwork::IsRewardedAdReady(const std::string& id) const {
    auto it = rewarded_.find(id);
    return it != rewarded_.end() && it->second.ready;
}

void LocalAdNetwork::ShowInterstitial(const std::string& id) {
    ShowMediation(OverlayKind::Interstitial, id);
}
void LocalAdNetwork::ShowRewardedAd(const std::string& id) {
    ShowMediation(OverlayKind::Rewarded, id);
}

// Ends in one of two ways: an overlay is requested, or a display-failed event is queued with the
// reason. An id that was never loaded gets a fresh unit here, which is not ready and so reports
// kErrNotReady.
void LocalAdNetwork::ShowMediation(OverlayKind kind, const std::string& id) {
    Unit& u = UnitOf(kind, id);
    AdErrorEvent& failed =
        kind == OverlayKind::Rewarded ? events_.rewardedDisplayFailed : events_.interstitialDisplayFailed;
    AdError err;
    if (!u.ready) {
        err = {kErrNotReady, "no ad loaded"};
    } else if (overlayBusy()) {
        // The ad is not consumed here, so the same unit can be shown once the other overlay has
        // closed.
        err = {kErrAlreadyShowing, "another ad is showing"};
    } else {
        u.ready = false;  // showing consumes the ad, whether or not it displays
        if (settings_.fill == LocalAdSettings::Fill::NoDisplay) {
            err = {kErrDisplayFailed, "display failed"};
        } else {
            RequestOverlay(
                kind, id,
                kind == OverlayKind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds);
            return;
        }
    }
    // The event is a member and outlives the queue entry, so a reference is enough; id and err are
    // copied because they are gone when the callback runs.
    Post([&failed, id, err] { failed.Raise(id, err); });
}

void LocalAdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // Unlike the mediation Initialize, each call queues its own completion.
    inits_.push_back({now_ + std::max(0.0, settings_.initSeconds), frames_, std::move(onComplete)});
}

std::unique_ptr<BannerView> LocalAdNetwork::CreateBannerView(const std::string& id, AdSize size,
                                                             AdPosition position) {
    auto s = std::make_shared<BannerState>();
    s->adUnitId = id;
    s->size = size;
    s->position = position;
    // Drops entries whose handles are gone, so the list does not grow with every banner ever
    // created.
    std::erase_if(banners_, [](const std::weak_ptr<BannerState>& w) { return w.expired(); });
    banners_.push_back(s);
    return std::make_unique<LocalBannerView>(*this, std::move(s));
}

std::unique_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitial(const std::string& id) {
    auto s = std::make_shared<LoadingAdState>();
    s->adUnitId = id;
    return std::make_unique<LocalInterstitialAd>(*this, std::move(s));
}

// Every call queues a load of its own, with no check for one already under way. The references are
// weak, so a pending load does not keep a released ad alive.
void LocalAdNetwork::RequestBannerSdkLoad(std::weak_ptr<BannerState> b, std::weak_ptr<LoadingAdState> l,
                                          const std::string& id) {
    ++loadingAds_[id].requests;
    loads_.push_back({OverlayKind::LoadingInterstitial, id, now_ + std::max(0.0, settings_.loadSeconds),
                      frames_, std::move(b), std::move(l)});
}

void LocalAdNetwork::ShowSplash(const SplashConfig&) {
    if (splashShown_ || overlayBusy()) return;
    // Set at the request, not when the splash opens, so a second call before the next frame does
    // nothing.
    splashShown_ = true;
    RequestOverlay(OverlayKind::Splash, "splash", settings_.splashSeconds);
}

// Callers check overlayBusy first; without that check, this would replace an overlay still waiting
// to open. The countdown starts in OpenOverlay, not here.
void LocalAdNetwork::RequestOverlay(OverlayKind kind, const std::string& id, double seconds) {
    pendingOverlay_ = std::make_unique<Overlay>();
    pendingOverlay_->view.kind = kind;
    pendingOverlay_->view.adUnitId = id;
    pendingOverlay_->view.duration = std::max(0.0, seconds);
    pendingOverlay_->view.remaining = pendingOverlay_->view.duration;
}

void LocalAdNetwork::CloseOverlay() {
    // An overlay that is still pending is not affected, only one that is up.
    if (overlay_) overlay_->view.closeRequested = true;
}

void LocalAdNetwork::ClickOverlay() {
    if (!overlay_ || overlay_->view.kind != OverlayKind::Rewarded) return;
    // The id is copied because the overlay may be closed and freed before the event is delivered.
    std::string id = overlay_->view.adUnitId;
    Post([this, id] { events_.rewardedClicked.Raise(id); });
}

std::vector<BannerStrip> LocalAdNetwork::visibleBanners() const {
    std::vector<BannerStrip> out;
    for (const auto& w : banners_)
        if (auto b = w.lock(); b && b->loaded && b->shown && !b->destroyed)
            out.push_back({b->adUnitId, b->size, b->position});
    return out;
}

// Counts requests, including those that started no load. Any kind other than Interstitial or
// Rewarded reads the banner-SDK units, and an unknown id gives 0.
int LocalAdNetwork::loadRequests(OverlayKind kind, const std::string& id) const {
    const auto& m = kind == OverlayKind::Interstitial ? interstitials_
                    : kind == OverlayKind::Rewarded   ? rewarded_
                                                      : loadingAds_;
    auto it = m.find(id);
    return it == m.end() ? 0 : it->second.requests;
}

int LocalAdNetwork::overlaysShown(OverlayKind kind) const {
    return shown_[static_cast<int>(kind)];
}

void LocalAdNetwork::OpenOverlay(World& w) {
    overlay_ = std::move(pendingOverlay_);
    // The old values must be read before the pause below overwrites them. If the game was already
    // paused, a time scale of 0 is saved and given back at the close.
    overlay_->savedTimeScale = w.time().timeScale;
    overlay_->savedAudioPaused = w.audioPaused();
    overlay_->endsAt = now_ + overlay_->view.duration;
    w.SetTimeScale(0.f);
    w.SetAudioPaused(true);
    ++ShownCount(overlay_->view.kind);
    log::Info("ads: showing the {}", OverlayKindName(overlay_->view.kind));
    if (overlay_->view.kind == OverlayKind::Rewarded) {
        std::string id = overlay_->view.adUnitId;
        Post([this, id] { events_.rewardedDisplayed.Raise(id); });
    }
}

void LocalAdNetwork::HoldPause(World& w) {
    // The game may change time scale or audio pause while the overlay is up (a reward handler
    // resuming play): that becomes the state to give back, and the pause holds until the close.
    Overlay& o = *overlay_;
    // A nonzero scale means the game changed it since the last frame. If play ran at 0.5 when the
    // ad opened and a handler sets 1, then 1 is saved and restored at the close, while the scale
    // returns to 0 for now.
    if (w.time().timeScale != 0.f) {
        o.savedTimeScale = w.time().timeScale;
        w.SetTimeScale(0.f);
    }
    if (!w.audioPaused()) {
        o.savedAudioPaused = false;
        w.SetAudioPaused(true);
    }
}

void LocalAdNetwork::CloseNow(World& w) {
    HoldPause(w);
    // Taking the overlay out first makes overlayBusy false by the time the hidden event is
    // delivered, so its handler can show the next ad.
    std::unique_ptr<Overlay> o = std::move(overlay_);
    w.SetTimeScale(o->savedTimeScale);
    w.SetAudioPaused(o->savedAudioPaused);
    const std::string id = o->view.adUnitId;
    // Loading interstitials and splashes close without an event.
    if (o->view.kind == OverlayKind::Rewarded)
        Post([this, id] { events_.rewardedHidden.Raise(id); });
    else if (o->view.kind == OverlayKind::Interstitial)
        Post([this, id] { events_.interstitialHidden.Raise(id); });
}

void LocalAdNetwork::FrameBegin(World& w) {
    ++frames_;
    now_ = w.time().unscaledTime;

    // 1. Initialisations and loads that fell due (requested before this frame).
    for (size_t i = 0; i < inits_.size();) {
        // The frame test keeps a request with a delay of 0 from completing in the frame that made
        // it, and the small tolerance absorbs rounding in the summed times.
        if (inits_[i].frame < frames_ && inits_[i].due <= now_ + 1e-9) {
            auto fn = std::move(inits_[i].fn);
            // Erasing moves the next entry to index i, so i advances only in the other branch.
            inits_.erase(inits_.begin() + static_cast<std::ptrdiff_t>(i));
            Post([fn = std::move(fn)] {
                if (fn) fn(InitializationStatus{});
            });
        } else {
            ++i;
        }
    }
    std::vector<PendingLoad> due;
    std::erase_if(loads_, [&](PendingLoad& l) {
        if (l.frame < frames_ && l.due <= now_ + 1e-9) {
            due.push_back(std::move(l));
            return true;
        }
        return false;
    });
    for (PendingLoad& l : due) {
        if (l.kind == OverlayKind::LoadingInterstitial) {
            auto b = l.banner.lock();
            auto a = l.loadingAd.lock();
            // A released ad is skipped before DecideFill, so it does not use up one of the unit's
            // failures.
            if ((b && b->destroyed) || (a && a->destroyed) || (!b && !a)) continue;  // released: forgotten
            const bool fill = DecideFill(loadingAds_[l.adUnitId]);
            // A banner that has loaded once stays loaded even if a later load is refused, whereas
            // a loading interstitial takes the result of its latest load.
            if (b) b->loaded = b->loaded || fill;
            if (a) a->loaded = fill;
            continue;
        }
        Unit& u = UnitOf(l.kind, l.adUnitId);
        u.loading = false;
        const bool rewardedKind = l.kind == OverlayKind::Rewarded;
        AdError err;
        bool ok = false;
        // Checked when the load falls due, not when it was requested, so a key or an Initialize
        // that arrives in between still counts. These failures bypass DecideFill and leave the
        // failure count alone.
        if (!mediationStarted_ || !hasKey_) {
            err = {kErrNotInitialized, "the SDK was not initialised"};
        } else if (DecideFill(u)) {
            ok = true;
        } else {
            err = {kErrNoFill, "no fill"};
        }
        u.ready = ok;
        const std::string id = l.adUnitId;
        if (ok) {
            AdUnitEvent& e = rewardedKind ? events_.rewardedLoaded : events_.interstitialLoaded;
            Post([&e, id] { e.Raise(id); });
        } else {
            AdErrorEvent& e = rewardedKind ? events_.rewardedLoadFailed : events_.interstitialLoadFailed;
            Post([&e, id, err] { e.Raise(id, err); });
        }
    }

    // 2. The overlay: a requested close first (so a close pressed before the end grants nothing),
    //    then the countdown, then a newly shown overlay.
    if (overlay_) HoldPause(w);
    if (overlay_ && overlay_->view.closeRequested) CloseNow(w);
    if (overlay_) {
        Overlay& o = *overlay_;
        // Computed from the end time rather than by subtracting frame times, so errors do not add
        // up. An overlay opened at 20 s for 15 s ends at 35 and shows 5 s left at 30.
        o.view.remaining = std::max(0.0, o.endsAt - now_);
        if (o.view.remaining <= 1e-9) {
            o.view.remaining = 0.0;
            // The overlay can stay up at 0 for many frames until it is closed; rewardEarned makes
            // the grant happen once.
            if (o.view.kind == OverlayKind::Rewarded && !o.view.rewardEarned) {
                o.view.rewardEarned = true;
                const std::string id = o.view.adUnitId;
                const AdReward r = settings_.reward;
                Post([this, id, r] { events_.rewardedRewardGranted.Raise(id, r); });
            }
            // The grant is queued before CloseNow queues the hidden event, so handlers see the
            // reward first.
            if (settings_.autoClose || o.view.kind == OverlayKind::Splash) CloseNow(w);
        }
    }
    // Opening comes after the countdown, so even an overlay of 0 seconds stays up until the next
    // FrameBegin. Its displayed event still goes out in the batch below.
    if (!overlay_ && pendingOverlay_) OpenOverlay(w);

    // 3. Deliver what arose before this point; what handlers cause waits for the next frame.
    std::deque<std::function<void()>> batch;
    // Handlers that post during the loop add to the emptied queue_, so the batch being iterated
    // does not change.
    batch.swap(queue_);
    for (auto& fn : batch) fn();
}

}  // namespace eng::ads
