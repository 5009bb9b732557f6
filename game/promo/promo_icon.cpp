/*
 * Fetches a feed of games, picks the entry whose turn it is and shows its picture and name as a
 * tappable icon. LoadFeed hides the icon, downloads and parses the feed, and passes its nodes to
 * ProcessGamesCount and then ProcessGames, which starts setThumb for the picked entry; the icon
 * reappears at the end of setThumb. A tap, or a pick of this game's own entry, goes back through
 * RestartLoadFeed. The rotation position is shared by all icons, while each icon counts its own
 * reloads.
 */
#include "game/promo/promo_icon.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "engine/platform/platform.h"

PH_REGISTER_COMPONENT_AS(game::PromoIcon, "PromoIcon");

namespace game {

double PromoIcon::pickGame = 0.0;

namespace {
constexpr double kMaxReloadPace = 60.0;  // seconds
}

void PromoIcon::Reflect(eng::TypeBuilder<PromoIcon>& t) {
    t.Field("gameName", &PromoIcon::gameName)
        .Field("promoImage", &PromoIcon::promoImage)
        .Field("crossPromoXMLUrlIOS", &PromoIcon::crossPromoXMLUrlIOS)
        .Field("crossPromoXMLUrlWeb", &PromoIcon::crossPromoXMLUrlWeb)
        .Field("crossPromoXMLUrlAndroid", &PromoIcon::crossPromoXMLUrlAndroid)
        .Field("maxFeedBytes", &PromoIcon::maxFeedBytes)
        .Field("maxThumbBytes", &PromoIcon::maxThumbBytes)
        .Field("maxThumbSize", &PromoIcon::maxThumbSize)
        .Field("reloadPaceSeconds", &PromoIcon::reloadPaceSeconds)
        .Op("goPromoGame", &PromoIcon::goPromoGame);
}

void PromoIcon::Start() {
    RestartLoadFeed();
}

// alpha_ is kept even when the object has no canvas group, so visible() can answer from it alone.
void PromoIcon::SetAlpha(float a) {
    alpha_ = a;
    if (auto* group = gameObject().GetComponent<eng::ui::CanvasGroup>()) group->alpha = a;
}

void PromoIcon::goPromoGame() {
    // Only what the player sees is opened: a hidden icon's fields may hold an entry that never
    // got its thumbnail.
    if (visible() && !link.empty()) {
        if (!eng::net::Downloader::IsWebAddress(link)) {
            eng::log::Warn("ICON ERROR: link is not an http or https address");
        } else if (auto* platform = world().services().Get<eng::platform::Platform>()) {
            platform->OpenURL(link);
        }
    }
    // With the count back at 0 the next feed loads without a wait, also when the tap opened
    // nothing.
    ownReloads_ = 0;
    RestartLoadFeed();
}

// One feed load at a time: a restart replaces a load in flight (its download is cancelled), and
// a thumbnail still loading for the previous pick is dropped so name, picture and link agree.
void PromoIcon::RestartLoadFeed() {
    double wait = 0.0;
    // The wait doubles with each own pick in a row: at a pace of 1 s the first reload waits 1 s,
    // the third 4 s, and the seventh would wait 64 s but is held to 60 s. A negative pace counts
    // as 0.
    if (ownReloads_ > 0) {
        wait = std::min(kMaxReloadPace, std::max(0.0, double(reloadPaceSeconds)) *
                                            std::ldexp(1.0, std::min(ownReloads_ - 1, 16)));
    }
    StopSequence("setThumb");
    StopSequence("LoadFeed");
    StartSequence("LoadFeed", LoadFeed(wait));
}

std::string PromoIcon::FeedAddress() const {
    using eng::platform::RuntimePlatform;
    const auto* platform = world().services().Get<eng::platform::Platform>();
    const RuntimePlatform running = platform ? platform->platform() : RuntimePlatform::LinuxPlayer;
    if (running == RuntimePlatform::Android) return crossPromoXMLUrlAndroid;
    if (running == RuntimePlatform::IPhonePlayer) return crossPromoXMLUrlIOS;
    return crossPromoXMLUrlWeb;
}

bool PromoIcon::IsOwnEntry(const std::string& entryLink) const {
    const auto* platform = world().services().Get<eng::platform::Platform>();
    const std::string id = platform ? platform->applicationIdentifier() : std::string();
    // An empty identifier would be found in every link and make every entry our own.
    return !id.empty() && entryLink.find(id) != std::string::npos;
}

eng::Sequence PromoIcon::LoadFeed(double wait) {
    // Hidden before anything can fail, so each early co_return below leaves the icon hidden.
    SetAlpha(0.f);
    if (wait > 0.0) co_await eng::RealSeconds(wait);

    auto* downloader = world().services().Get<eng::net::Downloader>();
    if (!downloader) {
        eng::log::Warn("ICON ERROR: no download service");
        co_return;
    }
    eng::net::Limits limits = downloader->defaults();
    // A negative cap becomes 0; cast directly to size_t it would turn into a huge limit.
    limits.maxBytes = static_cast<std::size_t>(std::max(0, maxFeedBytes));
    ++feedRequests_;
    eng::net::Download feed = downloader->Get(FeedAddress(), limits);
    co_await eng::WaitUntil([&feed] { return feed.done(); });

    const eng::net::Response& r = feed.response();
    if (!r.ok) {
        eng::log::Warn("ICON ERROR: {}", r.error);
        co_return;
    }
    eng::xml::Document doc;
    std::string error;
    if (!doc.Parse(r.body, error)) {
        eng::log::Warn("ICON ERROR: {}", error);
        co_return;
    }
    // The count goes first because ProcessGames wraps the rotation at countAds.
    if (!ProcessGamesCount(doc.SelectNodes("games/count"))) co_return;
    ProcessGames(doc.SelectNodes("games/game"));
}

// A feed without count nodes keeps the previous countAds, 3 at first. A bad id ends the loop, but
// a value taken from an earlier node stays.
bool PromoIcon::ProcessGamesCount(const std::vector<eng::xml::Node>& nodes) {
    for (const auto& n : nodes) {
        const auto id = n.IntAttribute<int16_t>("id");
        if (!id) {
            eng::log::Warn("ICON ERROR: count without a valid id");
            return false;
        }
        countAds = *id;
    }
    return true;
}

bool PromoIcon::ProcessGames(const std::vector<eng::xml::Node>& nodes) {
    // With countAds 3 the slots run 1, 2, 3, 1. A slot left above a count that has since shrunk
    // also goes back to 1. The step comes before the search, so a slot without an entry shows
    // nothing this time and is passed on the next load.
    if (pickGame < countAds)
        pickGame += 1;
    else
        pickGame = 1;

    for (const auto& n : nodes) {
        const auto id = n.IntAttribute<int16_t>("id");
        if (!id) {
            eng::log::Warn("ICON ERROR: game without a valid id");
            return false;
        }
        if (*id != pickGame) continue;
        const eng::xml::Node name = n.Child("promoText");
        const eng::xml::Node thumb = n.Child("thumbURL");
        const eng::xml::Node url = n.Child("Link");
        if (!name || !thumb || !url) {
            eng::log::Warn("ICON ERROR: game {} lacks promoText, thumbURL or Link", *id);
            return false;
        }
        promoText = name.Text();
        thumbURL = thumb.Text();
        link = url.Text();
        if (IsOwnEntry(link)) {
            // Raised before the restart, which derives its wait from this count.
            ++ownReloads_;
            RestartLoadFeed();
            return true;
        }
        if (!eng::net::Downloader::IsWebAddress(link)) {
            eng::log::Warn("ICON ERROR: link of game {} is not an http or https address", *id);
            // link already holds the refused address, but LoadFeed has hidden the icon, so
            // goPromoGame does not open it.
            continue;
        }
        StartSequence("setThumb", setThumb(Entry{promoText, thumbURL, link}));
    }
    return true;
}

// The entry is taken by value, so the coroutine keeps its own strings across the download.
eng::Sequence PromoIcon::setThumb(Entry entry) {
    auto* downloader = world().services().Get<eng::net::Downloader>();
    if (!downloader) co_return;
    eng::net::Limits limits = downloader->defaults();
    limits.maxBytes = static_cast<std::size_t>(std::max(0, maxThumbBytes));
    // Decoded on the download thread; a body that is no picture fails the download there.
    const int cap = std::max(1, maxThumbSize);
    // Runs off the main thread, so it touches no member: it captures only cap, by value, and hands
    // the picture over in payload.
    auto decode = [cap](eng::net::Response& res) {
        auto image = std::make_shared<eng::Image>();
        std::string error;
        if (!eng::DecodeImage(res.body.data(), res.body.size(), *image, error, {cap, cap})) {
            res.ok = false;
            res.error = error;
            return;
        }
        res.body.clear();
        res.payload = std::move(image);
    };
    eng::net::Download d = downloader->Get(entry.thumb, limits, {}, decode);
    co_await eng::WaitUntil([&d] { return d.done(); });

    const eng::net::Response& r = d.response();
    // The pointer form of any_cast gives nullptr instead of throwing when payload holds no image.
    const auto* image = std::any_cast<std::shared_ptr<eng::Image>>(&r.payload);
    if (!r.ok || r.progress != 1.f || !image || !*image) {
        eng::log::Warn("ICON ERROR: thumbnail: {}", r.error);
        co_return;
    }
    thumbnail_ = std::move(**image);
    if (promoImage) {
        auto pixels = std::make_shared<eng::ui::ImagePixels>();
        pixels->width = thumbnail_.width;
        pixels->height = thumbnail_.height;
        pixels->rgba = thumbnail_.rgba;
        promoImage->SetPixels(std::move(pixels));
    }
    if (gameName) gameName->text = entry.name;
    shownName_ = entry.name;
    promoText = entry.name;
    link = entry.link;
    ownReloads_ = 0;
    // Shown last, once picture, name and link all belong to this entry.
    SetAlpha(1.f);
}

}  // namespace game
