#pragma once
// PromoIcon: an icon advertising another game, read from an XML feed.
//
// Feed (element and attribute names case-sensitive, anything else ignored):
//   <games>
//     <count id="3"/>                        slots in the rotation; the last one counts; optional
//     <game id="1">                          rotation slot of the entry, counted from 1
//       <promoText>Name</promoText>          shown under the thumbnail
//       <thumbURL>https://...png</thumbURL>  thumbnail (PNG, JPEG, BMP, GIF)
//       <Link>https://...</Link>             opened on a tap; containing our application
//     </game>                                identifier marks our own entry, never shown
//   </games>
//
// Each time the feed is processed the shared rotation `pickGame` moves one slot on (wrapping from
// `countAds` to 1), the entry in that slot has its thumbnail downloaded, and the icon is shown.
// The feed and thumbnails are outside input: every failure (time-out, oversized body, malformed
// XML, a bad id, a thumbnail that is not a picture, a link that is not http/https) leaves the icon
// hidden, writes "ICON ERROR: ..." to the log, and the game goes on.
//
// The icon's object carries a canvas group: alpha 0 hides the icon (and takes it out of clicks),
// alpha 1 shows it. Its button calls goPromoGame. The platform service (eng::platform::Platform)
// gives the running platform, the application identifier and opens the link.
//
// Designer fields (defaults in brackets):
//   gameName        label that shows the game's name
//   promoImage      raw image that shows the thumbnail
//   crossPromoXMLUrlAndroid / crossPromoXMLUrlIOS / crossPromoXMLUrlWeb  feed address on Android,
//       on iPhone, and on every other platform ["asset://promo/feed.xml", the feed shipped with
//       the game, so the icon works offline]
//   maxFeedBytes    feed body cap in bytes [262144]
//   maxThumbBytes   thumbnail body cap in bytes [1048576]
//   maxThumbSize    largest thumbnail width and height in pixels [512]; decoded on the download
//       thread, never on the main thread
//   reloadPaceSeconds  real seconds before the feed is fetched again after our own entry was
//       picked; doubles with every such reload in a row, up to 60 s, and resets once an entry is
//       shown, so a feed naming only this game cannot make the icon spin [1]
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/image/image.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/xml/xml.h"

namespace game {

class PromoIcon : public eng::Component {
public:
    eng::ui::Text* gameName = nullptr;
    eng::ui::RawImage* promoImage = nullptr;
    std::string crossPromoXMLUrlIOS = "asset://promo/feed.xml";
    std::string crossPromoXMLUrlWeb = "asset://promo/feed.xml";
    std::string crossPromoXMLUrlAndroid = "asset://promo/feed.xml";
    int maxFeedBytes = 256 * 1024;
    int maxThumbBytes = 1024 * 1024;
    int maxThumbSize = 512;
    float reloadPaceSeconds = 1.f;

    // The current rotation slot, shared by every icon for the whole run (never saved); 0 at start,
    // so the first feed processed shows slot 1.
    static double pickGame;

    // Button handler: opens the shown game's link, then loads the feed again for the next game.
    void goPromoGame();

    // Processing of the node lists of "games/count" and "games/game". Each returns false when it
    // ended the processing of the feed (a bad id, a picked entry without its three children).
    bool ProcessGamesCount(const std::vector<eng::xml::Node>& nodes);
    bool ProcessGames(const std::vector<eng::xml::Node>& nodes);

    // ---- what the icon shows (read by tests and by the widgets) ----------------------------------
    float alpha() const { return alpha_; }
    bool visible() const { return alpha_ >= 1.f; }
    const std::string& shownName() const { return shownName_; }
    const eng::Image& thumbnail() const { return thumbnail_; }
    // The link a tap opens; empty until an entry was read.
    const std::string& currentLink() const { return link; }
    int countAdsValue() const { return countAds; }
    // Feed downloads started by this icon.
    int feedRequests() const { return feedRequests_; }
    // True while the feed or a thumbnail is loading (or a paced reload waits).
    bool busy() const { return IsSequenceRunning("LoadFeed") || IsSequenceRunning("setThumb"); }

    void Start() override;

    static void Reflect(eng::TypeBuilder<PromoIcon>& t);

private:
    struct Entry {
        std::string name, thumb, link;
    };
    eng::Sequence LoadFeed(double wait);
    eng::Sequence setThumb(Entry entry);
    void RestartLoadFeed();
    std::string FeedAddress() const;
    bool IsOwnEntry(const std::string& entryLink) const;
    void SetAlpha(float a);

    std::string promoText;
    std::string thumbURL;
    std::string link;
    int32_t countAds = 3;

    float alpha_ = 0.f;
    std::string shownName_;
    eng::Image thumbnail_;
    int feedRequests_ = 0;
    int ownReloads_ = 0;  // reloads in a row because our own entry was picked
};

}  // namespace game
