#include <gtest/gtest.h>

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

}  // namespace
