/*
 * Checks the downloader's own rules without a network, using a fake transport that answers from
 * scripted bodies or holds requests until released. Get hands back a handle, but the outcome and
 * its callback wait for Deliver, which the tests call directly or reach through a world's frames.
 * The handle owns the request: dropping, cancelling or overwriting it silences the callback.
 * Address checks, asset files, processors and the release of undelivered transfers are tested
 * through the same Get and Deliver path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/world.h"
#include "engine/net/fake_transport.h"
#include "engine/net/http.h"

namespace {

using eng::net::Download;
using eng::net::Downloader;
using eng::net::FakeTransport;
using eng::net::Response;

struct Fixture : ::testing::Test {
    // Borrowed from the downloader, which owns the transport; it dangles once `dl` is reset.
    FakeTransport* fake = nullptr;
    std::unique_ptr<Downloader> dl;
    void SetUp() override {
        auto t = std::make_unique<FakeTransport>();
        fake = t.get();
        dl = std::make_unique<Downloader>(std::move(t));
    }
};

using DownloaderTest = Fixture;

TEST_F(DownloaderTest, OutcomeArrivesOnlyAtDelivery) {
    fake->Serve("http://host/a", "hello");
    int calls = 0;
    std::string got;
    Download d = dl->Get("http://host/a", [&](const Response& r) {
        ++calls;
        got = r.body;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(d.done());
    EXPECT_TRUE(d.pending());
    dl->Deliver();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, "hello");
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(d.response().ok);
    EXPECT_EQ(d.response().progress, 1.f);
    // A second delivery must not repeat the callback, so the count stays at 1.
    dl->Deliver();
    EXPECT_EQ(calls, 1);
}

TEST_F(DownloaderTest, DroppedOrCancelledHandleNeverCallsBack) {
    fake->SetHold(true);
    int calls = 0;
    {
        Download dropped = dl->Get("http://host/a", [&](const Response&) { ++calls; });
    }
    Download cancelled = dl->Get("http://host/a", [&](const Response&) { ++calls; });
    cancelled.Cancel();
    Download replaced = dl->Get("http://host/a", [&](const Response&) { ++calls; });
    // Assigning over a live handle cancels the request it held. Of the four requests made here
    // only this last one is still pending.
    replaced = dl->Get("http://host/b");
    EXPECT_EQ(dl->pendingCount(), 1u);
    fake->ReleaseHeld();
    dl->Deliver();
    EXPECT_EQ(calls, 0);
    // A cancelled handle does not become done, so code that waits on done() alone would wait for
    // ever after a Cancel.
    EXPECT_FALSE(cancelled.done());
    EXPECT_TRUE(replaced.done());
}

// A component destroyed while its download is in flight gets no call afterwards.
class Requester : public eng::Component {
public:
    Downloader* dl = nullptr;
    int* calls = nullptr;
    // Held as a member so that it dies with the component; that cancels the request, whose
    // callback captures `this`.
    Download d;
    void Start() override {
        d = dl->Get("http://host/a", [this](const Response&) { ++*calls; });
    }
};

TEST_F(DownloaderTest, DestroyedComponentCancelsItsDownload) {
    eng::World world;
    world.AddSystem(*dl, eng::SystemOrder::Downloads);
    fake->SetHold(true);
    int calls = 0;
    auto& obj = world.CreateObject("icon");
    auto& r = obj.AddComponent<Requester>();
    // Both pointers must be set before the first frame, because Start dereferences `dl` and the
    // callback `calls`.
    r.dl = dl.get();
    r.calls = &calls;
    world.StepFrames(1);
    // Proves that Start ran and its request is in flight; otherwise the zero calls at the end
    // would prove nothing.
    ASSERT_EQ(fake->heldCount(), 1u);
    world.Destroy(obj);
    world.StepFrames(1);
    // Released only after the object is gone, so an answer does turn up for a request whose owner
    // no longer exists.
    fake->ReleaseHeld();
    world.StepFrames(2);
    EXPECT_EQ(calls, 0);
    // The world is a local and dies before the fixture's downloader, so the two are parted while
    // both still exist.
    world.RemoveSystem(*dl);
}

TEST_F(DownloaderTest, OnlyWebAndAssetAddressesAreAccepted) {
    struct Case {
        const char* url;
        bool reachesNetwork;
    };
    const Case cases[] = {
        {"http://host/a", true},
        {"HTTPS://host/a", true},
        {"file:///etc/passwd", false},
        {"ftp://host/a", false},
        {"javascript:alert(1)", false},
        {"gopher://host/", false},
        {"", false},
        {"http://", false},
        {"https:///path", false},
        {"http://host/a b", false},
        {"http://host/a\nHost: evil", false},
        {"//host/a", false},
    };
    for (const Case& c : cases) {
        // Even the addresses to be refused get an answer here, so a failure cannot come from the
        // fake having nothing to serve.
        fake->Serve(c.url, "x");
        const std::size_t before = fake->requested().size();
        Download d = dl->Get(c.url);
        dl->Deliver();
        ASSERT_TRUE(d.done()) << c.url;
        // The request log grows across the loop, so each case compares its size before and after.
        EXPECT_EQ(fake->requested().size() - before, c.reachesNetwork ? 1u : 0u) << c.url;
        EXPECT_EQ(d.response().ok, c.reachesNetwork) << c.url;
        if (!c.reachesNetwork) {
            EXPECT_FALSE(d.response().error.empty()) << c.url;
        }
    }
}

TEST_F(DownloaderTest, AssetsAreReadOnlyInsideTheAssetFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("ph_assets_" + std::to_string(::getpid()));
    fs::create_directories(base / "root" / "promo");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is requested.
    std::ofstream(base / "root" / "promo" / "feed.xml") << "<games/>";
    // Lies beside the asset root, not in it. The file exists, so the requests for it below must
    // fail on the path and not because it is missing.
    std::ofstream(base / "secret.txt") << "secret";
    dl->SetAssetRoot(base / "root");

    Download ok = dl->Get("asset://promo/feed.xml");
    eng::net::Limits tiny;
    // The feed is 8 bytes long, so a limit of 3 must refuse it whole rather than cut it short.
    tiny.maxBytes = 3;
    Download capped = dl->Get("asset://promo/feed.xml", tiny);
    Download missing = dl->Get("asset://promo/none.xml");
    Download up = dl->Get("asset://../secret.txt");
    // Starts inside the root and then climbs out: promo, root, base. Looking only at the first
    // path component would miss it.
    Download upInside = dl->Get("asset://promo/../../secret.txt");
    // Joining an absolute path onto a root with std::filesystem discards the root, so this form
    // needs refusing as well.
    Download absolute = dl->Get(std::string("asset://") + (base / "secret.txt").string());
    Download dir = dl->Get("asset://promo");
    EXPECT_FALSE(ok.done());  // delivered with the frame, like a download
    dl->Deliver();
    EXPECT_TRUE(ok.response().ok);
    EXPECT_EQ(ok.response().body, "<games/>");
    for (const Download* d : {&capped, &missing, &up, &upInside, &absolute, &dir}) {
        ASSERT_TRUE(d->done());
        EXPECT_FALSE(d->response().ok);
        EXPECT_TRUE(d->response().body.empty());
        EXPECT_NE(d->response().error.find(d == &capped ? "larger" : ""), std::string::npos)
            << d->response().error;
    }
    fs::remove_all(base);
}

TEST_F(DownloaderTest, ProcessorTurnsTheBodyIntoAPayloadOrAFailure) {
    fake->Serve("http://host/n", "42");
    fake->Serve("http://host/bad", "x");
    // Runs on the response before delivery and has the last word: the transfer of "x" succeeds,
    // yet clearing `ok` makes the whole download a failure.
    auto parse = [](Response& r) {
        if (r.body == "42") {
            r.payload = 42;
        } else {
            r.ok = false;
            r.error = "not a number";
        }
    };
    Download good = dl->Get("http://host/n", dl->defaults(), {}, parse);
    Download bad = dl->Get("http://host/bad", dl->defaults(), {}, parse);
    dl->Deliver();
    ASSERT_TRUE(good.response().ok);
    EXPECT_EQ(std::any_cast<int>(good.response().payload), 42);
    EXPECT_FALSE(bad.response().ok);
    EXPECT_EQ(bad.response().error, "not a number");
    // A failure set by the processor looks like any other to the caller: progress short of 1 and
    // no body left, although the body had arrived.
    EXPECT_LT(bad.response().progress, 1.f);
    EXPECT_TRUE(bad.response().body.empty());
}

// Downloads that finished after the last delivery (the world ended first: the game's exit, a test
// world) are freed with the downloader, their handles dropped before it or after.
TEST_F(DownloaderTest, FinishedButUndeliveredDownloadsAreFreedWithTheDownloader) {
    fake->Serve("http://host/a", "hello");
    // Each transfer keeps its processor, and so the token, for as long as it lives.
    auto token = std::make_shared<int>(0);
    // Watches the token without keeping it alive.
    const std::weak_ptr<int> held = token;
    {
        Download dropped = dl->Get("http://host/a", dl->defaults(), {}, [token](Response&) {});
    }
    Download kept = dl->Get("http://host/a", dl->defaults(), {}, [token](Response&) {});
    // Gives up the test's own share, leaving only the copies captured by the two processors.
    token.reset();
    dl.reset();
    // The handle outlives the downloader here, and letting it go must free the last transfer.
    kept = Download();
    EXPECT_TRUE(held.expired()) << "a finished download outlived its downloader and its handle";
}

TEST_F(DownloaderTest, NullTransportFailsEveryRequest) {
    Downloader none(std::make_unique<eng::net::NullTransport>());
    // An address the downloader accepts, so the failure comes from the transport and not from the
    // address check.
    Download d = none.Get("https://host/a");
    none.Deliver();
    ASSERT_TRUE(d.done());
    EXPECT_FALSE(d.response().ok);
    EXPECT_EQ(d.response().error, "network unavailable");
}

}  // namespace
