/*
 * Exercises the cross-promotion icon end to end: fetching an XML feed, picking a slot, loading its
 * thumbnail, showing it, and opening its link on a tap. The fixture pairs a loopback server with a
 * curl-backed world, so downloads take real time while frames step the world's own clock; the
 * offline tests fail web requests at once and use the files under the assets folder instead. The
 * slot pick is a static shared by successive icons, so each test starts from a known value before
 * it creates one. A test serves a feed, makes an icon, runs frames until it settles, then checks
 * what is shown, which links were opened and how often the feed was requested.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/net/curl_transport.h"
#include "engine/net/http.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/promo/promo_icon.h"
#include "tests/support/loopback_server.h"
#include "tests/support/png.h"
#include "tests/support/scene_text.h"

namespace {

using game::PromoIcon;

// Reported by the platform and also put into the own-slot link that Games() builds; that match is
// what makes the icon skip an entry as an advert for the running game.
constexpr const char* kAppId = "com.prankhouse.game";

eng::platform::PlatformInfo Info(
    eng::platform::RuntimePlatform p = eng::platform::RuntimePlatform::LinuxPlayer) {
    eng::platform::PlatformInfo info;
    info.applicationIdentifier = kAppId;
    info.platform = p;
    return info;
}

struct Entry {
    int slot;
    std::string name;
    std::string thumb;  // path on the server, or a full address
    std::string link;
};

// Gives each slot its own top byte, so one pixel is enough to tell which thumbnail is on screen:
// slot 1 gives 0x212030ff, slot 2 0x322030ff, slot 5 0x652030ff.
uint32_t ColourOf(int i) {
    return 0x10203000u + static_cast<uint32_t>(i) * 0x11000000u + 0xffu;
}

// The icon's world (the engine host): downloads through `http` and a recording platform.
struct IconWorld {
    static eng::HostConfig Parts(eng::Paths* paths) {
        eng::HostConfig c;
        c.downloads = c.platform = true;
        c.paths = paths;
        return c;
    }
    // Takes ownership of the transport and hands it on to the host. The platform must stay a
    // NullPlatform, because the constructor below casts the host's platform back to that type
    // without a check.
    static eng::HostDevices Devices(std::unique_ptr<eng::net::Transport> http) {
        eng::HostDevices d;
        d.http = std::move(http);
        d.platform = std::make_unique<eng::platform::NullPlatform>(Info());
        return d;
    }
    IconWorld(std::unique_ptr<eng::net::Transport> http, eng::Paths* paths = nullptr)
        : engine(Parts(paths), Devices(std::move(http))),
          world(engine.world()),
          dl(*engine.downloads()),
          host(*static_cast<eng::platform::NullPlatform*>(engine.platform())) {}
    // Declared before the references below, which are bound to parts it owns and are valid only as
    // long as it lives.
    eng::Host engine;
    eng::World& world;
    eng::net::Downloader& dl;
    eng::platform::NullPlatform& host;
};

// Shipped assets only: every web address fails at once.
struct OfflineWorld : IconWorld {
    OfflineWorld() : IconWorld(std::make_unique<eng::net::NullTransport>(), &paths) {}
    // Static because its address goes to the base class constructor, which runs before a
    // non-static member of this struct would be constructed.
    static inline eng::Paths paths{.assets = PH_SOURCE_DIR "/assets"};
};

struct PromoIconTest : ::testing::Test {
    // Declared before the icons' world, so it is destroyed after it and still stands while that
    // world's downloads are torn down.
    test::LoopbackServer server;
    IconWorld icons{std::make_unique<eng::net::CurlTransport>()};
    eng::World& world = icons.world;
    eng::net::Downloader& dl = icons.dl;
    eng::platform::NullPlatform& host = icons.host;

    void SetUp() override {
        // The pick outlives any one icon and any one test. At 0 the next icon takes slot 1.
        PromoIcon::pickGame = 0;
        dl.defaults().connectTimeout = 1.0;
        // Short enough that a stalled address fails long before the 10 s limit of RunUntil. A test
        // that needs a request to stay pending has to raise it.
        dl.defaults().totalTimeout = 0.3;
        dl.defaults().lowSpeedSeconds = 1;
        for (int i = 1; i <= 5; ++i)
            server.Serve("/t" + std::to_string(i) + ".png", test::SolidPng(8, 8, ColourOf(i)));
    }

    // Builds the feed text; without a count the count element is left out altogether. Strings go
    // in unescaped, so names and links must not hold XML special characters such as an ampersand.
    std::string Feed(std::optional<int> count, const std::vector<Entry>& entries) {
        std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<games>\n";
        if (count) s += "  <count id=\"" + std::to_string(*count) + "\"/>\n";
        for (const Entry& e : entries) {
            // Only a thumbnail beginning with a slash is placed on the loopback server. Others,
            // such as a file address, go into the feed unchanged.
            const std::string thumb = e.thumb.rfind("/", 0) == 0 ? server.Url(e.thumb) : e.thumb;
            s += "  <game id=\"" + std::to_string(e.slot) + "\"><promoText>" + e.name +
                 "</promoText><thumbURL>" + thumb + "</thumbURL><Link>" + e.link + "</Link></game>\n";
        }
        return s + "</games>\n";
    }
    // Slots run from 1 to n, so the default ownSlot of 0 matches none of them and each entry links
    // to another game.
    static std::vector<Entry> Games(int n, int ownSlot = 0) {
        std::vector<Entry> v;
        for (int i = 1; i <= n; ++i) {
            const std::string link = i == ownSlot
                                         ? std::string("https://store.example/details?id=") + kAppId
                                         : "https://store.example/details?id=other." + std::to_string(i);
            v.push_back({i, "Game " + std::to_string(i), "/t" + std::to_string(i) + ".png", link});
        }
        return v;
    }

    PromoIcon& MakeIcon(const std::string& feedPath = "/feed.xml") {
        auto& obj = world.CreateObject("promo");
        obj.AddComponent<eng::ui::CanvasGroup>();
        auto& icon = obj.AddComponent<PromoIcon>();
        icon.gameName = &world.CreateObject("name", &obj).AddComponent<eng::ui::Text>();
        icon.promoImage = &world.CreateObject("thumb", &obj).AddComponent<eng::ui::RawImage>();
        icon.crossPromoXMLUrlWeb = server.Url(feedPath);
        // The fixture reports LinuxPlayer, which uses the web address. Nothing is served at these
        // two, so an icon that picked the wrong one would show nothing.
        icon.crossPromoXMLUrlAndroid = icon.crossPromoXMLUrlIOS = "http://127.0.0.1:1/unused";
        // A short first wait before fetching the feed again, so tests that meet the game's own
        // entry finish quickly.
        icon.reloadPaceSeconds = 0.05f;
        return icon;
    }

    // Runs frames of 1/60 s until `done` holds; false after `seconds` of real time (a hang).
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        // The limit is in real time because downloads progress in real time. World time is no
        // measure here: each pass adds 1/60 s to it but sleeps for only about half a millisecond.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so one that already holds returns true
        // without advancing the world.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world.Frame(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    // Waits until the icon shows something and returns the slot whose thumbnail it shows (0: none).
    int Shown(PromoIcon& icon) {
        // Waits for both conditions, so the thumbnail is read only once loading has ended. A
        // timeout yields 0, which no slot uses.
        if (!RunUntil([&] { return icon.visible() && !icon.busy(); })) return 0;
        for (int i = 1; i <= 5; ++i) {
            if (icon.thumbnail().Pixel(0, 0) == ColourOf(i)) {
                EXPECT_EQ(icon.shownName(), "Game " + std::to_string(i));
                // The group, label and image are optional: the platform test makes an icon without
                // them, and then only the icon's own state is compared.
                if (auto* group = icon.gameObject().GetComponent<eng::ui::CanvasGroup>()) {
                    EXPECT_EQ(group->alpha, 1.f);
                }
                if (icon.gameName) {
                    EXPECT_EQ(icon.gameName->text, icon.shownName());
                }
                if (icon.promoImage) {
                    EXPECT_TRUE(icon.promoImage->pixels() &&
                                icon.promoImage->pixels()->rgba == icon.thumbnail().rgba);
                }
                return i;
            }
        }
        // Something is visible, but its first pixel matches none of the five served thumbnails.
        // This differs from 0, the timeout, and fails checks for a positive slot.
        return -1;
    }
};

TEST_F(PromoIconTest, SuccessiveAppearancesRotateThroughTheSlots) {
    server.Serve("/feed.xml", Feed(3, Games(3)));
    PromoIcon* icon = &MakeIcon();
    EXPECT_FALSE(icon->visible());
    EXPECT_EQ(Shown(*icon), 1);
    EXPECT_EQ(icon->currentLink(), "https://store.example/details?id=other.1");
    icon->goPromoGame();
    EXPECT_FALSE(icon->visible());  // hidden at once while the next game loads
    EXPECT_EQ(icon->gameObject().GetComponent<eng::ui::CanvasGroup>()->alpha, 0.f);
    EXPECT_EQ(Shown(*icon), 2);
    // A new icon (the menu opened again) continues the shared rotation.
    world.Destroy(icon->gameObject());
    icon = &MakeIcon();
    EXPECT_EQ(Shown(*icon), 3);
    icon->goPromoGame();
    EXPECT_EQ(Shown(*icon), 1);
    // Only two links although four games appeared: the icon showing slot 2 was destroyed without a
    // tap, and the last one, back at slot 1, was never tapped.
    EXPECT_EQ(host.opened(), (std::vector<std::string>{"https://store.example/details?id=other.1",
                                                       "https://store.example/details?id=other.3"}));
    // One fetch for each appearance (1, 2, 3, 1), as the feed is loaded anew whenever a game is
    // picked.
    EXPECT_EQ(server.Hits("/feed.xml"), 4);
}

TEST_F(PromoIconTest, OwnEntryIsSkippedByLoadingTheFeedAgain) {
    server.Serve("/feed.xml", Feed(3, Games(3, /*ownSlot=*/2)));
    PromoIcon& icon = MakeIcon();
    EXPECT_EQ(Shown(icon), 1);
    EXPECT_EQ(server.Hits("/feed.xml"), 1);
    icon.goPromoGame();
    EXPECT_EQ(Shown(icon), 3);
    // The first fetch showed slot 1. After the tap the second picks slot 2, finds the game's own
    // link and is dropped, and the third picks slot 3.
    EXPECT_EQ(server.Hits("/feed.xml"), 3);
    EXPECT_EQ(icon.feedRequests(), 3);
}

TEST_F(PromoIconTest, FeedWithoutCountRotatesThroughThreeSlots) {
    // Five entries but no count: the rotation length comes from the fallback of 3, not from the
    // number of entries, so slots 4 and 5 are never reached.
    server.Serve("/feed.xml", Feed(std::nullopt, Games(5)));
    PromoIcon& icon = MakeIcon();
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        shown.push_back(Shown(icon));
        icon.goPromoGame();
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(icon.countAdsValue(), 3);
}

TEST_F(PromoIconTest, CountDroppingBelowThePickWrapsToTheFirstSlot) {
    server.Serve("/feed.xml", Feed(5, Games(5)));
    // The pick advances before use, so starting from 3 shows slot 4.
    PromoIcon::pickGame = 3;
    PromoIcon& icon = MakeIcon();
    EXPECT_EQ(Shown(icon), 4);
    // The entry for slot 5 is still present; only the count shrinks. The next pick would be 5,
    // which is above 3, so it wraps to 1.
    server.Serve("/feed.xml", Feed(3, Games(5)));
    icon.goPromoGame();
    EXPECT_EQ(Shown(icon), 1);
    EXPECT_EQ(icon.countAdsValue(), 3);
}

TEST_F(PromoIconTest, EveryFaultyFeedOrThumbnailLeavesTheIconHidden) {
    struct Case {
        const char* what;
        std::function<void(const std::string& feedPath)> arrange;
    };
    // Wraps entries in an otherwise sound feed with a count of 3, so the fault lies in the entry's
    // thumbnail or link. The entries are copied into the returned function, which runs later in
    // the loop.
    auto feedWith = [this](std::vector<Entry> entries) {
        return [this, entries](const std::string& p) { server.Serve(p, Feed(3, entries)); };
    };
    auto entry1 = [](std::string thumb, std::string link = "https://store.example/x") {
        return std::vector<Entry>{{1, "Game 1", std::move(thumb), std::move(link)}};
    };
    server.Serve("/not-image", "<html>Not found</html>");
    server.Serve("/huge.png", std::string(2 * 1024 * 1024, 'x'));
    // A genuine PNG with very few pixels, so its width of 2000 is the one thing that can get it
    // refused.
    server.Serve("/wide.png", test::SolidPng(2000, 1, 0xffffffff));
    server.Stall("/stall.png");
    const Case cases[] = {
        {"stalled feed", [this](const std::string& p) { server.Stall(p); }},
        {"feed stalling inside its body", [this](const std::string& p) { server.StallBody(p); }},
        {"huge feed",
         [this](const std::string& p) { server.Serve(p, std::string(1024 * 1024, ' ') + "<games/>"); }},
        {"endless feed", [this](const std::string& p) { server.Endless(p); }},
        {"missing feed", [this](const std::string& p) { server.Status(p, 404); }},
        {"malformed XML",
         [this](const std::string& p) { server.Serve(p, "<games><game id=\"1\"><promoText>x</games>"); }},
        {"not XML", [this](const std::string& p) { server.Serve(p, "{\"games\": []}"); }},
        {"count without id",
         [this](const std::string& p) {
             // The entry itself is complete, with a thumbnail that loads and a web link, so the
             // count element without an id is the only fault.
             server.Serve(p, "<games><count/><game id=\"1\"><promoText>a</promoText><thumbURL>" +
                                 server.Url("/t1.png") +
                                 "</thumbURL><Link>https://store.example/x</Link></game></games>");
         }},
        {"id not a 16-bit number",
         [this](const std::string& p) {
             // 70000 is above 65535, the largest value 16 unsigned bits can hold.
             server.Serve(
                 p,
                 "<games><game "
                 "id=\"70000\"><promoText>a</promoText><thumbURL>b</thumbURL><Link>c</Link></game></games>");
         }},
        {"picked entry without Link",
         [this](const std::string& p) {
             server.Serve(p, "<games><game id=\"1\"><promoText>a</promoText><thumbURL>" +
                                 server.Url("/t1.png") + "</thumbURL></game></games>");
         }},
        {"thumbnail not an image", feedWith(entry1("/not-image"))},
        {"thumbnail too large", feedWith(entry1("/huge.png"))},
        {"thumbnail too wide", feedWith(entry1("/wide.png"))},
        {"thumbnail stalls", feedWith(entry1("/stall.png"))},
        {"thumbnail on a file address", feedWith(entry1("file:///etc/hostname"))},
        {"javascript link", feedWith(entry1("/t1.png", "javascript:alert(1)"))},
        {"file link", feedWith(entry1("/t1.png", "file:///etc/passwd"))},
        {"store-scheme link", feedWith(entry1("/t1.png", "market://details?id=other"))},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must pick slot 1, the slot its entry uses; a pick left over from the case
        // before would move on to another slot.
        PromoIcon::pickGame = 0;
        // A fresh path for each case keeps one case's stall, status or body from answering the
        // next, and starts its hit count at zero.
        const std::string path = "/feed" + std::to_string(++n) + ".xml";
        c.arrange(path);
        PromoIcon& icon = MakeIcon(path);
        // The request count is part of the condition so that the wait cannot end before the fetch
        // has begun.
        ASSERT_TRUE(RunUntil([&] { return icon.feedRequests() == 1 && !icon.busy(); }));
        EXPECT_FALSE(icon.visible());
        EXPECT_TRUE(icon.shownName().empty());
        EXPECT_TRUE(icon.thumbnail().empty());
        icon.goPromoGame();  // a tap on the hidden icon opens nothing
        // The platform's record runs on through the loop, so this also covers the earlier cases.
        // Several entries carry a good web link beside a bad thumbnail, and that link must not
        // open either.
        EXPECT_TRUE(host.opened().empty());
        world.Destroy(icon.gameObject());
        world.Frame(1.f / 60.f);
        // A failed or stalled case must leave no download behind once its icon is gone.
        EXPECT_EQ(dl.pendingCount(), 0u);
    }
}

TEST_F(PromoIconTest, FeedNamingOnlyThisGameIsFetchedAtAPacedRate) {
    // With a count of 1 the pick is slot 1 every time, and that is the game's own entry, so each
    // fetch leads to another.
    server.Serve("/feed.xml", Feed(1, Games(1, /*ownSlot=*/1)));
    PromoIcon& icon = MakeIcon();
    // Frames follow the real clock here, as in the game, so an unpaced icon would fetch the feed
    // as fast as the loopback answers. Paced, the waits are 0.05, 0.1, 0.2, 0.4 and 0.8 s.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    while (Clock::now() - start < std::chrono::milliseconds(1500)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto now = Clock::now();
        // Passes the measured time on to the world, so the icon's waits last as long as they would
        // on a real clock.
        world.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        EXPECT_FALSE(icon.visible());
    }
    EXPECT_GE(server.Hits("/feed.xml"), 3);
    // Leaving out download time, fetches fall at about 0, 0.05, 0.15, 0.35 and 0.75 s and the next
    // at 1.55 s, so five fit into the 1.5 s. The bounds leave room for a slow or uneven machine.
    EXPECT_LE(server.Hits("/feed.xml"), 7);
}

TEST_F(PromoIconTest, FeedAddressFollowsTheRunningPlatform) {
    using eng::platform::RuntimePlatform;
    const std::pair<RuntimePlatform, const char*> cases[] = {
        {RuntimePlatform::Android, "/android.xml"},
        {RuntimePlatform::IPhonePlayer, "/ios.xml"},
        {RuntimePlatform::LinuxPlayer, "/web.xml"},
        {RuntimePlatform::WindowsPlayer, "/web.xml"},
    };
    for (const auto& [platform, path] : cases) server.Serve(path, Feed(3, Games(3)));
    for (const auto& [platform, path] : cases) {
        eng::platform::NullPlatform device(Info(platform));
        // Replaces the platform service with a local object, so the fixture's own must be put back
        // before this pass of the loop ends and the local one is destroyed.
        world.services().Set<eng::platform::Platform>(&device);
        // Two platforms share the web feed, so hits are compared with the count before this case
        // rather than with 1.
        const int before = server.Hits(path);
        auto& icon = world.CreateObject("promo").AddComponent<PromoIcon>();
        icon.crossPromoXMLUrlAndroid = server.Url("/android.xml");
        icon.crossPromoXMLUrlIOS = server.Url("/ios.xml");
        icon.crossPromoXMLUrlWeb = server.Url("/web.xml");
        EXPECT_GT(Shown(icon), 0) << path;
        EXPECT_EQ(server.Hits(path), before + 1) << path;
        // The icon is destroyed and a frame run while its platform is still registered; only then
        // is the service switched back.
        world.Destroy(icon.gameObject());
        world.Frame(1.f / 60.f);
        world.services().Set<eng::platform::Platform>(&host);
    }
}

TEST_F(PromoIconTest, EntriesSharingASlotShowMatchingNameAndLink) {
    // Both entries claim slot 1. Either may be chosen, but name, thumbnail and link must come from
    // the same one.
    std::vector<Entry> games = {{1, "Game 1", "/t1.png", "https://store.example/1"},
                                {1, "Game 2", "/t2.png", "https://store.example/2"}};
    server.Serve("/feed.xml", Feed(3, games));
    PromoIcon& icon = MakeIcon();
    // Here the result is the number of the thumbnail, 1 or 2, not the feed slot. Shown() has
    // already checked the name against it, which leaves the link.
    const int slot = Shown(icon);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(icon.currentLink(), "https://store.example/" + std::to_string(slot));
}

TEST_F(PromoIconTest, DestroyingTheIconCancelsItsDownloads) {
    server.Stall("/feed.xml");
    // Replaces the fixture's 0.3 s limit, so the request can't time out by itself and its
    // disappearance can only come from destroying the icon.
    dl.defaults().totalTimeout = 30.0;
    PromoIcon& icon = MakeIcon();
    world.StepFrames(3);
    EXPECT_EQ(dl.pendingCount(), 1u);
    world.Destroy(icon.gameObject());
    world.StepFrames(1);
    EXPECT_EQ(dl.pendingCount(), 0u);
}

TEST(PromoIconOffline, ShippedFeedWorksWithoutANetwork) {
    // These tests don't use the fixture, so the shared pick has to be reset by hand.
    PromoIcon::pickGame = 0;
    OfflineWorld w;
    eng::World& world = w.world;
    auto& icon = world.CreateObject("promo").AddComponent<PromoIcon>();
    // A few frames are enough and no real-time waiting is needed, since web requests fail at once
    // and the content comes from local files.
    for (int i = 0; i < 10 && !icon.visible(); ++i) world.Frame(1.f / 60.f);
    ASSERT_TRUE(icon.visible());
    EXPECT_FALSE(icon.shownName().empty());
    EXPECT_FALSE(icon.thumbnail().empty());
    EXPECT_TRUE(eng::net::Downloader::IsWebAddress(icon.currentLink()));
}

}  // namespace

namespace {

TEST(PromoIconTemplate, LoadsFromTheSceneLibraryAndShowsTheShippedFeed) {
    PromoIcon::pickGame = 0;
    OfflineWorld w;
    eng::World& world = w.world;
    eng::platform::NullPlatform& host = w.host;
    std::vector<eng::scene::Problem> problems;
    ASSERT_TRUE(test::BuildSceneText(
        world,
        R"({ "uses": ["promo"], "objects": [ { "name": "Canvas", "components": { "Canvas": {} },
             "children": [ { "template": "PromoIcon" } ] } ] })",
        "promo-test.json", PH_SOURCE_DIR "/assets/scenes", problems))
        << eng::scene::Summary(problems);
    auto* icon = world.FindObjectOfType<PromoIcon>();
    ASSERT_TRUE(icon);
    auto* group = icon->gameObject().GetComponent<eng::ui::CanvasGroup>();
    auto* button = icon->gameObject().GetComponent<eng::ui::Button>();
    // The name and image references must have been filled in by the template; stopping here keeps
    // the lines below from using a null pointer.
    ASSERT_TRUE(group && button && icon->gameName && icon->promoImage);
    for (int i = 0; i < 10 && !icon->visible(); ++i) world.Frame(1.f / 60.f);
    ASSERT_TRUE(icon->visible());
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_EQ(icon->gameName->text, "Garden Gnome Heist");
    ASSERT_TRUE(icon->promoImage->pixels());
    EXPECT_EQ(icon->promoImage->pixels()->width, 128);
    // A press on the button opens the shown game and moves on to the next one.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(host.opened(), std::vector<std::string>{"https://games.example.org/garden-gnome-heist"});
    // The click hides the icon at once, so this loop really waits for the next game instead of
    // ending on the first one.
    for (int i = 0; i < 10 && !icon->visible(); ++i) world.Frame(1.f / 60.f);
    EXPECT_EQ(icon->gameName->text, "Driveway Racer");
}

}  // namespace
