/*
 * Checks the rules for handing a URL to the system and the null backend that stands in for it.
 * CheckOpenableUrl judges a URL against the web schemes plus one store scheme, and OpenURL on
 * NullPlatform shows the effect as a recorded URL or a raised refusal count.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

namespace {

using eng::platform::CheckOpenableUrl;

TEST(OpenUrl, OnlyWebAndStoreSchemesAreAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://store.prankhouse.io/store/apps/details?id=io.prankhouse.game", true},
        {"http://example.com", true},
        {"HTTPS://example.com/x", true},
        {"market://details?id=io.prankhouse.game", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan#Intent;end", false},
        {"data:text/html,<b>x</b>", false},
        {"sh -c 'rm -rf ~'", false},
        {"; xdg-open evil", false},
        {"--help", false},
        {"", false},
        {"https:", false},
        {"https:///nohost", false},
        {"market:", false},
        {"https://example.com/\nSet-Cookie: x", false},
        {"example.com", false},
        {"1http://example.com", false},
    };
    // An empty result means the URL may be opened, so empty() is compared with allowed; c.url
    // names the failing case.
    for (const Case& c : cases) EXPECT_EQ(CheckOpenableUrl(c.url, "market").empty(), c.allowed) << c.url;
    // Without a store scheme only the web is allowed.
    EXPECT_FALSE(CheckOpenableUrl("market://details?id=x", "").empty());
}

TEST(OpenUrl, NullBackendRecordsOpenedAndCountsRefused) {
    eng::platform::NullPlatform p;
    EXPECT_TRUE(p.OpenURL("https://example.com/more"));
    EXPECT_FALSE(p.OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(p.OpenURL("javascript:void(0)"));
    // ASSERT, since reading opened()[0] from an empty list would be undefined.
    ASSERT_EQ(p.opened().size(), 1u);
    EXPECT_EQ(p.opened()[0], "https://example.com/more");
    EXPECT_EQ(p.refusedCount(), 2);
    EXPECT_EQ(p.applicationIdentifier(), "io.prankhouse.game");
}

TEST(OpenUrl, PrintableUrlEscapesControlBytes) {
    // A newline is byte 0A, so it becomes the four visible characters \x0A, while printable
    // letters pass unchanged.
    EXPECT_EQ(eng::platform::PrintableUrl("a\nb\x01"), "a\\x0Ab\\x01");
    EXPECT_EQ(eng::platform::PrintableUrl(std::string(300, 'x')).size(), 203u);
}

}  // namespace
