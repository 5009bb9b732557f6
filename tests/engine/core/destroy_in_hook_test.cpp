#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace {

// Destroys its own object in Awake, as a duplicate singleton does.
class SelfDestroyer : public eng::Component {
public:
    static inline int awakes = 0, enables = 0, destroys = 0;
    void Awake() override {
        ++awakes;
        world().Destroy(gameObject());
    }
    void OnEnable() override { ++enables; }
    void OnDestroy() override { ++destroys; }
};

TEST(DestroyInHook, DestroyFromAwakeOutsideAFrameIsCarriedOutAfterTheHook) {
    SelfDestroyer::awakes = SelfDestroyer::enables = SelfDestroyer::destroys = 0;
    eng::World w;
    eng::GameObject& o = w.CreateObject("dup");
    const size_t before = w.objectCount();
    o.AddComponent<SelfDestroyer>();  // must not free the object while Awake runs
    EXPECT_EQ(SelfDestroyer::awakes, 1);
    EXPECT_EQ(SelfDestroyer::enables, 0);
    EXPECT_EQ(SelfDestroyer::destroys, 1);
    EXPECT_EQ(w.objectCount(), before - 1);
}

TEST(DestroyInHook, DestroyFromAwakeDuringSceneBuildAndFrame) {
    SelfDestroyer::awakes = SelfDestroyer::enables = SelfDestroyer::destroys = 0;
    eng::World w;
    w.BeginBuild();
    w.CreateObject("a").AddComponent<SelfDestroyer>();
    w.CreateObject("keep");
    w.EndBuild();
    EXPECT_EQ(SelfDestroyer::awakes, 1);
    EXPECT_EQ(SelfDestroyer::enables, 0);
    EXPECT_EQ(SelfDestroyer::destroys, 1);
    EXPECT_EQ(w.objectCount(), 1u);
    w.StepFrames(1);
    EXPECT_NE(w.Find("keep"), nullptr);
}

// Objects that destroy themselves while the build awakens them, among others: the build's walk
// must not read freed objects (run under AddressSanitizer in CI). A load asked for from a hook
// outside a frame is carried out when the hook has returned.
class Loader : public eng::Component {
public:
    void Awake() override { world().scenes().LoadScene("second"); }
};

TEST(DestroyInHook, LoadsAndDestroysAskedForDuringABuildWaitForItsEnd) {
    SelfDestroyer::awakes = SelfDestroyer::enables = SelfDestroyer::destroys = 0;
    eng::World w;
    w.scenes().RegisterBuilder("first", [](eng::World& world) {
        // Each with a child: the walk comes to the child after its parent destroyed itself.
        for (int i = 0; i < 8; ++i) {
            eng::GameObject& dup = world.CreateObject("dup" + std::to_string(i));
            world.CreateObject("part", &dup);
            dup.AddComponent<SelfDestroyer>();
            world.CreateObject("keep" + std::to_string(i));
        }
    });
    w.scenes().RegisterBuilder("second", [](eng::World& world) { world.CreateObject("second"); });
    ASSERT_TRUE(w.scenes().LoadScene("first"));
    EXPECT_EQ(SelfDestroyer::destroys, 8);
    EXPECT_EQ(w.objectCount(), 8u);
    EXPECT_FALSE(w.changesDeferred());

    w.CreateObject("loader").AddComponent<Loader>();
    EXPECT_EQ(w.scenes().activeSceneName(), "second");
    EXPECT_NE(w.Find("second"), nullptr);
    EXPECT_EQ(w.Find("keep0"), nullptr);
}

}  // namespace
