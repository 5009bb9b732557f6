// The engine host and the systems' order: the frame ticks systems in the slots of SystemOrder,
// and the host puts each of its systems in its named slot, with the null devices headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/ads/local_ad_network.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/nav/nav_system.h"
#include "engine/net/http.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/render/render_scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"

namespace {

// Writes "<name>.<hook>" for every call the world makes.
struct Probe final : eng::System {
    Probe(std::string n, std::vector<std::string>& log) : name(std::move(n)), log(log) {}
    void FrameBegin(eng::World&) override { log.push_back(name + ".FrameBegin"); }
    void FixedStep(eng::World&, float) override { log.push_back(name + ".FixedStep"); }
    void Update(eng::World&) override { log.push_back(name + ".Update"); }
    void LateUpdate(eng::World&) override { log.push_back(name + ".LateUpdate"); }
    std::string name;
    // Every probe of a test appends to the same vector, so the order of its lines is the order of
    // calls across systems. It is only a reference, so the vector has to outlive the probes.
    std::vector<std::string>& log;
};

}  // namespace

TEST(SystemOrder, EveryPointOfTheFrameTicksTheSystemsInTheTablesOrder) {
    std::vector<std::string> log;
    eng::World world;
    // The world is handed each probe by reference, so a probe must keep its address while this
    // vector grows; the unique_ptr gives it that.
    std::vector<std::unique_ptr<Probe>> probes;
    // Added last slot first: the table decides, not the order of adding.
    for (auto it = std::rbegin(eng::kSystemOrder); it != std::rend(eng::kSystemOrder); ++it) {
        probes.push_back(std::make_unique<Probe>(eng::SystemOrderName(*it), log));
        world.AddSystem(*probes.back(), *it);
    }
    // With a second step in the frame the FixedStep lines would appear twice and the comparison
    // below would fail.
    world.Frame(world.time().fixedDeltaTime);  // exactly one physics step
    std::vector<std::string> want;
    // The hook is the outer loop: every system gets FrameBegin before any gets FixedStep. For
    // slots X and Y the list starts X.FrameBegin, Y.FrameBegin, X.FixedStep, Y.FixedStep.
    for (const char* hook : {".FrameBegin", ".FixedStep", ".Update", ".LateUpdate"})
        for (eng::SystemOrder slot : eng::kSystemOrder)
            want.push_back(eng::SystemOrderName(slot) + std::string(hook));
    EXPECT_EQ(log, want);
    // Stops the test on a wrong count, so the loop below can't index past the end of the table.
    ASSERT_EQ(world.systems().size(), std::size(eng::kSystemOrder));
    for (size_t i = 0; i < world.systems().size(); ++i)
        EXPECT_EQ(world.systems()[i].slot, eng::kSystemOrder[i]);
    // The probes are declared after the world and so are destroyed before it; they are taken out
    // while they still exist.
    for (auto& p : probes) world.RemoveSystem(*p);
}

TEST(SystemOrder, ASlotsSystemsRunInTheOrderAddedAndAddingAgainMovesToTheSlotsEnd) {
    std::vector<std::string> log;
    eng::World world;
    Probe a("a", log), b("b", log), c("c", log), before("before", log);
    world.AddSystem(a, eng::SystemOrder::Input);
    world.AddSystem(b, eng::SystemOrder::Input);
    world.AddSystem(c, eng::SystemOrder::Input);
    // Added after the three Input probes, yet expected first, because its slot comes earlier.
    world.AddSystem(before, eng::SystemOrder::Driver);
    // The slot held a, b, c and now holds b, c, a.
    world.AddSystem(a, eng::SystemOrder::Input);  // once only, now last of its slot
    world.StepFrames(1);
    // One hook is enough to show the order, and leaving out FixedStep makes the result independent
    // of how many physics steps the frame ran.
    std::vector<std::string> begins;
    for (const auto& l : log)
        if (l.ends_with(".FrameBegin")) begins.push_back(l);
    // A single line for a also shows that adding it twice did not leave two entries.
    EXPECT_EQ(begins, (std::vector<std::string>{"before.FrameBegin", "b.FrameBegin", "c.FrameBegin",
                                                "a.FrameBegin"}));
    world.RemoveSystem(b);
    // Drops the first frame's lines, where b still ran, so the count covers only the frame after
    // its removal.
    log.clear();
    world.StepFrames(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.Update"), 0);
    for (Probe* p : {&a, &c, &before}) world.RemoveSystem(*p);
}

TEST(Host, TheGameHasEverySystemInItsSlotAndEveryServiceWithNullDevices) {
    eng::Host host(eng::HostConfig::Game());
    eng::World& w = host.world();
    // The slot each of the game's systems sits in (the Driver slot is the bot's or a replay's).
    struct Want {
        eng::SystemOrder slot;
        eng::System* system;
    };
    // Rows stand in slot order because row i is compared with the world's system i. A system added
    // to the game needs its row at the matching place, not just at the end.
    const Want want[] = {
        {eng::SystemOrder::Ads, host.ads()},       {eng::SystemOrder::Downloads, host.downloads()},
        {eng::SystemOrder::Input, host.input()},   {eng::SystemOrder::Ui, host.ui()},
        {eng::SystemOrder::Audio, host.audio()},   {eng::SystemOrder::Physics, host.physics()},
        {eng::SystemOrder::Tweens, host.tweens()}, {eng::SystemOrder::Navigation, host.navigation()},
    };
    ASSERT_EQ(w.systems().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(eng::SystemOrderName(want[i].slot));
        ASSERT_NE(want[i].system, nullptr);
        EXPECT_EQ(w.systems()[i].system, want[i].system);
        EXPECT_EQ(w.systems()[i].slot, want[i].slot);
    }
    // The services components reach through their world.
    EXPECT_EQ(w.services().Get<eng::RenderScene>(), host.renderScene());
    EXPECT_EQ(w.services().Get<eng::net::Downloader>(), host.downloads());
    EXPECT_EQ(w.services().Get<eng::PhysicsWorld>(), host.physics());
    EXPECT_EQ(w.services().Get<eng::TweenSystem>(), host.tweens());
    EXPECT_EQ(w.services().Get<eng::NavSystem>(), host.navigation());
    EXPECT_EQ(w.services().Get<eng::input::Input>(), host.input());
    EXPECT_EQ(w.services().Get<eng::ui::UiSystem>(), host.ui());
    EXPECT_EQ(w.services().Get<eng::AudioSystem>(), host.audio());
    // One ads object answers for three interfaces: each lookup is by a different type, and all
    // must lead back to host.ads().
    EXPECT_EQ(w.services().Get<eng::ads::MediationSdk>(), host.ads());
    EXPECT_EQ(w.services().Get<eng::ads::BannerSdk>(), host.ads());
    EXPECT_EQ(w.services().Get<eng::ads::SplashSdk>(), host.ads());
    EXPECT_EQ(w.services().Get<eng::platform::Platform>(), host.platform());
    EXPECT_NE(w.FindPath("LocalAds"), nullptr);  // the ads' overlay and banner view
    // The null devices: no sound reaches a speaker, addresses are only recorded, the web fails at
    // once and offline.
    EXPECT_FALSE(host.audio()->device().audible());
    // The cast gives null for any other kind of platform, so this checks the concrete class behind
    // the interface.
    ASSERT_NE(dynamic_cast<eng::platform::NullPlatform*>(host.platform()), nullptr);
    // Starts false and is set only by the callback, so the test also fails if the callback never
    // runs.
    bool failed = false;
    auto d = host.downloads()->Get("https://example.invalid/x.png",
                                   [&](const eng::net::Response& r) { failed = !r.ok; });
    // The failure has to be delivered by the end of this one frame; there is no waiting for a
    // network.
    w.StepFrames(1);
    EXPECT_TRUE(failed);
}

TEST(Host, PartsLeftOutAreNeitherSystemsNorServices) {
    // Only physics and input are switched on; the checks below rely on the other parts being off
    // by default.
    eng::HostConfig c;
    c.physics = c.input = true;
    c.seed = 7;
    eng::Host host(c);
    eng::World& w = host.world();
    ASSERT_EQ(w.systems().size(), 2u);
    // Input comes first because of its slot, whatever order the parts are named in above.
    EXPECT_EQ(w.systems()[0].slot, eng::SystemOrder::Input);
    EXPECT_EQ(w.systems()[1].slot, eng::SystemOrder::Physics);
    EXPECT_EQ(host.ui(), nullptr);
    // A lookup for a service nobody registered gives null, which is how a component can tell that
    // a part is absent.
    EXPECT_EQ(w.services().Get<eng::ui::UiSystem>(), nullptr);
    EXPECT_EQ(w.services().Get<eng::ads::MediationSdk>(), nullptr);
    EXPECT_EQ(w.services().Get<eng::platform::Platform>(), nullptr);
    EXPECT_EQ(w.services().Get<eng::RenderScene>(), nullptr);
    EXPECT_EQ(host.scenes(), nullptr);
    // The seed is the world's.
    eng::World other;
    // Equal seeds give equal sequences, so both first draws must match. This holds only while the
    // host draws nothing from its world's generator during setup; the wide range makes a chance
    // match very unlikely.
    other.random().Seed(7);
    EXPECT_EQ(w.random().Range(0, 1000000), other.random().Range(0, 1000000));
}
