#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(Event, CallsHandlersInSubscriptionOrderAndStopsAfterReset) {
    eng::Event<int> e;
    std::string log;
    auto a = e.Add([&](int v) { log += "a" + std::to_string(v); });
    auto b = e.Add([&](int v) { log += "b" + std::to_string(v); });
    e.Raise(1);
    a.Reset();
    e.Raise(2);
    EXPECT_EQ(log, "a1b1b2");
    EXPECT_FALSE(a.active());
    EXPECT_TRUE(b.active());
    EXPECT_EQ(e.size(), 1u);
}

TEST(Event, ChangesDuringARaise) {
    eng::Event<> e;
    std::string log;
    eng::Subscription a, b, c, late;
    // a removes b (not yet called) and itself, and adds `late`, which waits for the next raise.
    a = e.Add([&] {
        log += "a";
        b.Reset();
        a.Reset();
        late = e.Add([&] { log += "L"; });
    });
    b = e.Add([&] { log += "b"; });
    c = e.Add([&] { log += "c"; });
    e.Raise();
    EXPECT_EQ(log, "ac");
    e.Raise();
    EXPECT_EQ(log, "accL");
}

TEST(Event, ReentrantRaiseAndDroppedSubscriptions) {
    eng::Event<> e;
    int calls = 0;
    eng::Subscription s = e.Add([&] {
        if (++calls == 1) e.Raise();
    });
    e.Raise();
    EXPECT_EQ(calls, 2);

    {
        auto dropped = e.Add([&] { calls += 100; });
    }  // destroyed at once: unsubscribed
    e.Raise();
    EXPECT_EQ(calls, 3);
}

TEST(Event, SubscriptionMayOutliveItsEventAndMoveKeepsOneOwner) {
    eng::Subscription outer;
    int calls = 0;
    {
        auto e = std::make_unique<eng::Event<>>();
        eng::Subscription s = e->Add([&] { ++calls; });
        outer = std::move(s);
        s.Reset();  // moved-from: nothing to remove
        e->Raise();
        EXPECT_EQ(calls, 1);
    }
    EXPECT_FALSE(outer.active());
    outer.Reset();  // the event is gone: must not touch it
}

}  // namespace
