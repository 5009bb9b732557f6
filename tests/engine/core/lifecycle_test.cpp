/*
 * Pins down when component hooks run as objects are built, activated, destroyed and reparented,
 * and how frames drive them. Probes write each hook to a Journal, and the tests compare its lines,
 * overall or for one object, with the expected order. Structural calls made outside a frame or
 * build act at once, while a build holds hooks back and a frame holds back destruction. The last
 * tests check the hook masks kept per type and per object, and the epoch that moves when an
 * object's mask changes.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "probe.h"

using test::Journal;
using test::Probe;
using Lines = std::vector<std::string>;

namespace {

// The Journal is passed by address to the Probe's constructor. Probes added without one, such as
// the trigger and the spawner below, only serve their callbacks.
Probe& AddProbe(eng::GameObject& o, Journal& j) {
    return o.AddComponent<Probe>(&j);
}

}  // namespace

TEST(Lifecycle, RuntimeObjectGetsAwakeEnableThenStartBeforeFirstUpdate) {
    eng::World w;
    // Makes one frame worth exactly one fixed step, so FixedUpdate shows up once, between Start
    // and Update.
    w.time().fixedDeltaTime = 1.f / 60.f;
    Journal j;
    auto& o = w.CreateObject("a");
    AddProbe(o, j);
    EXPECT_EQ(j.Of("a"), (Lines{"Awake", "OnEnable"}));
    w.Frame(1.f / 60.f);
    EXPECT_EQ(j.Of("a"), (Lines{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST(Lifecycle, SceneBuildDefersHooksUntilTheWholeSceneExists) {
    eng::World w;
    Journal j;
    w.BeginBuild();
    auto& a = w.CreateObject("a");
    auto& b = w.CreateObject("b", &a);
    auto& pa = AddProbe(a, j);
    Probe* seenByA = nullptr;
    // Must be set before EndBuild, because that is where Awake runs.
    pa.onAwake = [&](Probe& self) { seenByA = self.world().FindObjectOfType<Probe>(true) ? &self : nullptr; };
    AddProbe(b, j);
    EXPECT_TRUE(j.lines.empty());
    w.EndBuild();
    // Hooks run object by object, parent first: a is awake and enabled before b is awoken, rather
    // than all Awakes coming first.
    EXPECT_EQ(j.lines, (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    EXPECT_NE(seenByA, nullptr);
}

TEST(Lifecycle, InactiveObjectIsAwokenOnFirstActivationAndStartsThatFrameOrNext) {
    eng::World w;
    Journal j;
    auto& parent = w.CreateObject("parent");
    w.BeginBuild();
    auto& o = w.CreateObject("late", &parent);
    o.SetActive(false);
    AddProbe(o, j);
    w.EndBuild();
    w.StepFrames(3);
    EXPECT_TRUE(j.lines.empty());

    // Activated in the middle of a frame by another component's Update.
    auto& trigger = w.CreateObject("trigger");
    auto& t = trigger.AddComponent<Probe>();
    t.onUpdate = [&](Probe&) { o.SetActive(true); };
    w.Frame(1.f / 60.f);
    // Activation inside an Update awakens the object on the spot, but it gets neither Start nor
    // LateUpdate in that frame.
    EXPECT_EQ(j.Of("late"), (Lines{"Awake", "OnEnable"}));
    w.Frame(1.f / 60.f);
    const Lines got = j.Of("late");
    // Only a minimum is checked, since the number of FixedUpdate lines depends on the default
    // fixed step: two hooks from activation, then Start and at least one tick.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[2], "Start");
    EXPECT_EQ(std::count(got.begin(), got.end(), "Awake"), 1);
}

TEST(Lifecycle, DeactivatingParentDisablesChildrenAndReactivationDoesNotAwakeAgain) {
    eng::World w;
    Journal j;
    auto& p = w.CreateObject("p");
    auto& c = w.CreateObject("c", &p);
    AddProbe(c, j);
    w.Frame(1.f / 60.f);
    j.lines.clear();
    p.SetActive(false);
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(c.activeSelf());
    // The child's own flag stays on while it is disabled through its parent, which is why
    // reactivating the parent alone brings it back.
    EXPECT_EQ(j.Of("c"), (Lines{"OnDisable"}));
    w.Frame(1.f / 60.f);
    EXPECT_EQ(j.Of("c"), (Lines{"OnDisable"}));  // not ticked while inactive
    p.SetActive(true);
    EXPECT_EQ(j.Of("c"), (Lines{"OnDisable", "OnEnable"}));
}

TEST(Lifecycle, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
    eng::World w;
    w.time().fixedDeltaTime = 1.f;  // no physics step in these frames
    Journal j;
    auto& victim = w.CreateObject("victim");
    AddProbe(victim, j);
    auto& killer = w.CreateObject("killer");
    auto& k = AddProbe(killer, j);
    k.label = "killer";
    bool victimAliveAfterDestroy = false;
    k.onUpdate = [&](Probe& self) {
        // frameCount is already 1 during the first Frame call, so this fires in the second, after
        // the victim has started.
        if (self.world().time().frameCount == 2) {
            self.world().Destroy(victim);
            // Either answer passes, still findable or already marked destroyed. Reading the victim
            // here relies on its memory being kept until the frame ends.
            victimAliveAfterDestroy = self.world().Find("victim") != nullptr || victim.destroyed();
        }
    };
    w.Frame(0.016f);
    j.lines.clear();
    w.Frame(0.016f);
    EXPECT_TRUE(victimAliveAfterDestroy);
    // Still ticked for the rest of the frame; disabled and destroyed at its end.
    const Lines v = j.Of("victim");
    // Just the last two lines are compared, because the ticks before them depend on the order in
    // which victim and killer are updated.
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[v.size() - 2], "OnDisable");
    EXPECT_EQ(v.back(), "OnDestroy");
    EXPECT_EQ(w.Find("victim"), nullptr);
    EXPECT_EQ(w.objectCount(), 1u);
}

TEST(Lifecycle, DestroyingAnObjectDestroysItsChildrenAndOnDestroyMayDestroyMore) {
    eng::World w;
    Journal j;
    auto& root = w.CreateObject("root");
    auto& child = w.CreateObject("child", &root);
    auto& other = w.CreateObject("other");
    AddProbe(child, j);
    AddProbe(other, j);
    // Asks for another destruction while root's own is still being carried out. The outer Destroy
    // call has to pick that up before it returns, or other would remain in the count.
    struct Chain : eng::Component {
        eng::GameObject* next = nullptr;
        void OnDestroy() override { world().Destroy(*next); }
    };
    root.AddComponent<Chain>().next = &other;
    w.Frame(0.016f);
    w.Destroy(root);  // outside a frame: at once
    EXPECT_EQ(w.objectCount(), 0u);
    EXPECT_EQ(j.Of("child").back(), "OnDestroy");
    EXPECT_EQ(j.Of("other").back(), "OnDestroy");
}

TEST(Lifecycle, DestroyingAnObjectWithSeveralChildrenOutsideAFrameFreesTheWholeTree) {
    eng::World w;
    Journal j;
    auto& root = w.CreateObject("root");
    // Several siblings matter here: a walk over a child list that shrinks as children are freed
    // could skip some or read a freed one.
    for (const char* name : {"a", "b", "c"}) AddProbe(w.CreateObject(name, &root), j);
    AddProbe(w.CreateObject("grandchild", w.Find("b")), j);
    w.Frame(0.016f);
    w.Destroy(root);
    EXPECT_EQ(w.objectCount(), 0u);
    for (const char* name : {"a", "b", "c", "grandchild"}) EXPECT_EQ(j.Of(name).back(), "OnDestroy") << name;
}

TEST(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrameAndAreNotTickedThisFrame) {
    eng::World w;
    w.time().fixedDeltaTime = 1.f;
    Journal j;
    auto& spawner = w.CreateObject("spawner");
    auto& s = spawner.AddComponent<Probe>();
    s.onUpdate = [&](Probe& self) {
        if (self.world().time().frameCount == 1) {
            auto& n = self.world().CreateObject("spawned");
            AddProbe(n, j);
        }
    };
    w.Frame(0.016f);
    // Awoken at once; no Update or LateUpdate before its Start.
    EXPECT_EQ(j.Of("spawned"), (Lines{"Awake", "OnEnable"}));
    w.Frame(0.016f);
    const Lines got = j.Of("spawned");
    // No FixedUpdate appears, as two frames add up to 0.032 s against a fixed step of 1 s.
    EXPECT_EQ(got, (Lines{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST(Lifecycle, DisabledComponentIsNotTickedButKeepsItsObjectActive) {
    eng::World w;
    auto& o = w.CreateObject("o");
    auto& u = o.AddComponent<test::UpdateOnly>();
    w.StepFrames(2);
    u.SetEnabled(false);
    w.StepFrames(3);
    // Two updates before disabling and none in the three frames after it. The frame after enabling
    // again makes three.
    EXPECT_EQ(u.updates, 2);
    u.SetEnabled(true);
    w.StepFrames(1);
    EXPECT_EQ(u.updates, 3);
    EXPECT_TRUE(o.activeInHierarchy());
}

TEST(Lifecycle, FixedStepRunsOnScaledTimeWithAnAccumulator) {
    eng::World w;
    w.time().fixedDeltaTime = 0.02f;
    Journal j;
    AddProbe(w.CreateObject("f"), j);
    // Each frame adds 0.01 s to the accumulator, half a step, so a step falls due every second
    // frame.
    w.StepFrames(10, 0.01f);  // 0.1 s: 5 steps
    auto count = [&] {
        auto v = j.Of("f");
        return std::count(v.begin(), v.end(), "FixedUpdate");
    };
    EXPECT_EQ(count(), 5);
    // Scaled time stands still, so the accumulator gains nothing however many frames pass.
    w.SetTimeScale(0.f);
    w.StepFrames(10, 0.01f);
    EXPECT_EQ(count(), 5);
    w.SetTimeScale(2.f);
    w.StepFrames(10, 0.01f);  // 0.2 scaled s: 10 more
    EXPECT_EQ(count(), 15);
}

TEST(Lifecycle, ReparentingKeepsWorldPoseAndActivityFollowsTheNewParent) {
    eng::World w;
    auto& a = w.CreateObject("a");
    auto& b = w.CreateObject("b");
    auto& c = w.CreateObject("c");
    a.transform().SetPosition({10, 0, 0});
    b.transform().SetPosition({0, 5, 0});
    b.transform().SetRotation(eng::EulerDegrees({0, 90, 0}));
    c.transform().SetPosition({1, 2, 3});
    // The local position has to change for the world one to stay: under a at x = 10, c's local x
    // becomes 1 - 10 = -9.
    c.SetParent(&a);
    EXPECT_NEAR(eng::Distance(c.transform().position(), {1, 2, 3}), 0.f, 1e-5f);
    // b is both offset and turned by 90 degrees, so keeping the pose takes the inverse rotation
    // too, not just a subtraction.
    c.SetParent(&b);
    EXPECT_NEAR(eng::Distance(c.transform().position(), {1, 2, 3}), 0.f, 1e-5f);
    b.SetActive(false);
    EXPECT_FALSE(c.activeInHierarchy());
    // c was inactive only through b, so moving it under an active parent is enough to make it
    // active again.
    c.SetParent(&a);
    EXPECT_TRUE(c.activeInHierarchy());
    EXPECT_FALSE(a.SetParent(&c));  // a cycle is refused
    EXPECT_EQ(w.Find("c"), &c);
}

TEST(Lifecycle, OnlyOverriddenHooksAreTicked) {
    EXPECT_EQ(eng::TypeInfoOf<test::UpdateOnly>().hooks, eng::kHookUpdate);
    // The mask covers the per-frame hooks. Probe's Awake, OnEnable and Start overrides add no bits
    // to it.
    EXPECT_EQ(eng::TypeInfoOf<Probe>().hooks,
              eng::kHookUpdate | eng::kHookFixedUpdate | eng::kHookLateUpdate);
}

namespace {
// Overriding any one trigger hook is enough to set the trigger bit, here the exit alone.
struct HearsTriggerExit : eng::Component {
    void OnTriggerExit(eng::Collider&) override {}
};
struct HearsCollision : eng::Component {
    void OnCollisionEnter(const eng::Collision&) override {}
};
struct HearsCollisionToo : HearsCollision {};  // inherits the override
}  // namespace

TEST(Lifecycle, EventHooksAreKnownPerTypeAndPerObject) {
    EXPECT_EQ(eng::TypeInfoOf<HearsTriggerExit>().hooks, eng::kHookTrigger);
    EXPECT_EQ(eng::TypeInfoOf<HearsCollision>().hooks, eng::kHookCollision);
    EXPECT_EQ(eng::TypeInfoOf<HearsCollisionToo>().hooks, eng::kHookCollision);
    EXPECT_EQ(eng::TypeInfoOf<test::UpdateOnly>().hooks & (eng::kHookTrigger | eng::kHookCollision), 0u);

    eng::World w;
    auto& o = w.CreateObject("o");
    // Read after the object is created, so that a later difference comes from the added component.
    const uint64_t e0 = w.hooksEpoch();
    o.AddComponent<test::UpdateOnly>();
    EXPECT_EQ(o.componentHooks(), eng::kHookUpdate);
    EXPECT_NE(w.hooksEpoch(), e0);
    auto& t = o.AddComponent<HearsTriggerExit>();
    auto& c = o.AddComponent<HearsCollision>();
    t.SetEnabled(false);  // disabled components still hear events
    EXPECT_EQ(o.componentHooks(), eng::kHookUpdate | eng::kHookTrigger | eng::kHookCollision);
    const uint64_t e1 = w.hooksEpoch();
    // The collision bit is already set by c, so the object's mask and the epoch both stay as they
    // are.
    o.AddComponent<HearsCollisionToo>();  // adds no new bit
    EXPECT_EQ(w.hooksEpoch(), e1);
    w.Destroy(c);
    w.Frame(1.f / 60.f);
    // The mask reflects the components that remain: HearsCollisionToo keeps the collision bit set
    // after c is gone.
    EXPECT_EQ(o.componentHooks(),
              eng::kHookUpdate | eng::kHookTrigger | eng::kHookCollision);  // the other still hears
    EXPECT_EQ(w.hooksEpoch(), e1);
    w.Destroy(t);
    w.Frame(1.f / 60.f);
    // t was the only source of the trigger bit, so the bit goes with it and the epoch moves.
    EXPECT_EQ(o.componentHooks(), eng::kHookUpdate | eng::kHookCollision);
    EXPECT_NE(w.hooksEpoch(), e1);
}
