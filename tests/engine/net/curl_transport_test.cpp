/*
 * Runs the downloader over its curl transport against a loopback server, so real transfers,
 * timeouts and threads are exercised. Each test scripts the server's answer for a path, calls Get
 * and keeps the returned handle, and WaitDone then pumps Deliver on the test's own thread until
 * that handle is done. The fixture tightens the downloader's default limits so that stalled and
 * oversized answers fail quickly; tests that need a transfer to hang for longer raise the total
 * timeout before calling Get.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/curl_transport.h"
#include "engine/net/http.h"
#include "tests/support/loopback_server.h"

namespace {

using eng::net::Download;
using eng::net::Downloader;

// Delivers until `d` is done or `seconds` of real time pass (a guard against hangs, not a speed check).
bool WaitDone(Downloader& dl, const Download& d, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!d.done() && std::chrono::steady_clock::now() < until) {
        dl.Deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked afresh, since the last Deliver may have finished the download just as the time ran
    // out.
    return d.done();
}

struct CurlTransportTest : ::testing::Test {
    // Declared before the downloader and so destroyed after it: transfers still running at
    // teardown keep their server.
    test::LoopbackServer server;
    Downloader dl{std::make_unique<eng::net::CurlTransport>()};
    void SetUp() override {
        dl.defaults().connectTimeout = 1.0;
        dl.defaults().totalTimeout = 0.4;
        dl.defaults().lowSpeedSeconds = 1;
        dl.defaults().maxBytes = 64 * 1024;
    }
};

TEST_F(CurlTransportTest, DownloadsABody) {
    server.Serve("/feed.xml", "<games/>", "text/xml");
    Download d = dl.Get(server.Url("/feed.xml"));
    ASSERT_TRUE(WaitDone(dl, d));
    EXPECT_TRUE(d.response().ok) << d.response().error;
    EXPECT_EQ(d.response().status, 200);
    EXPECT_EQ(d.response().body, "<games/>");
    EXPECT_EQ(d.response().progress, 1.f);
}

TEST_F(CurlTransportTest, ProcessorRunsOffTheMainThread) {
    server.Serve("/feed.xml", "<games/>");
    const std::thread::id main = std::this_thread::get_id();
    // Starts as the test's own thread, so a processor that never ran would fail the EXPECT_NE
    // below.
    std::thread::id ranOn = main;
    Download d = dl.Get(server.Url("/feed.xml"), dl.defaults(), {}, [&ranOn](eng::net::Response& r) {
        ranOn = std::this_thread::get_id();
        r.payload = r.body.size();
    });
    ASSERT_TRUE(WaitDone(dl, d));
    EXPECT_NE(ranOn, main);
    EXPECT_EQ(std::any_cast<std::size_t>(d.response().payload), 8u);
}

TEST_F(CurlTransportTest, BadAnswersFailWithAReason) {
    server.Status("/missing", 404);
    server.Stall("/stall");
    server.StallBody("/stall-body");
    server.Serve("/huge", std::string(300 * 1024, 'x'));
    server.Endless("/endless");
    server.Redirect("/to-file", "file:///etc/passwd");
    server.Redirect("/loop", "/loop");
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"/missing", "404"},
        {"/stall", "timed out"},
        {"/stall-body", "timed out"},
        {"/huge", "larger than"},
        {"/endless", "larger than"},
        {"/to-file", ""},
        {"/loop", ""},
    };
    std::vector<Download> downloads;
    // Every request starts before the first wait, so the stalled ones run down their limits
    // together.
    for (const Case& c : cases) downloads.push_back(dl.Get(server.Url(c.path)));
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        ASSERT_TRUE(WaitDone(dl, downloads[i])) << cases[i].path;
        const auto& r = downloads[i].response();
        EXPECT_FALSE(r.ok) << cases[i].path;
        EXPECT_TRUE(r.body.empty()) << cases[i].path;
        EXPECT_LT(r.progress, 1.f) << cases[i].path;
        EXPECT_NE(r.error.find(cases[i].reason), std::string::npos) << cases[i].path << ": " << r.error;
    }
}

TEST_F(CurlTransportTest, ACancelledTransferNeverCallsBackAndShutdownDoesNotWait) {
    server.Stall("/stall");
    dl.defaults().totalTimeout = 30.0;
    int calls = 0;
    {
        Download d = dl.Get(server.Url("/stall"), [&](const eng::net::Response&) { ++calls; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    server.Serve("/ok", "fine");
    // Waiting for this second download keeps Deliver running after the first handle is gone, which
    // gives a stray callback its chance to show up.
    Download ok = dl.Get(server.Url("/ok"));
    ASSERT_TRUE(WaitDone(dl, ok));
    EXPECT_TRUE(ok.response().ok);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(dl.pendingCount(), 0u);
}

TEST_F(CurlTransportTest, ManyTransfersRunSideBySide) {
    server.Stall("/stall");
    server.Serve("/ok", "fine");
    dl.defaults().totalTimeout = 5.0;
    Download slow = dl.Get(server.Url("/stall"));
    Download fast = dl.Get(server.Url("/ok"));
    ASSERT_TRUE(WaitDone(dl, fast, 4.0));
    // If transfers ran one at a time, the later request could finish only after the stalled one
    // had, and this check would fail.
    EXPECT_FALSE(slow.done());
    EXPECT_TRUE(fast.response().ok);
}

}  // namespace
