/*
 * Drives coroutine sequences and calls delayed by name through a world stepped by hand, and checks
 * when they resume, fire or end. A Steps component records marks as its coroutines advance and
 * counts its two named operations, so a test starts work on it, steps frames and compares the
 * tallies with the time passed. The world's scheduler holds the pending work, and its counts show
 * what is left after a destroy or a scene change.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace {

constexpr float kDt = 0.1f;

class Steps : public eng::Component {
public:
    // Frames stores the frame number in the second slot instead, and the stopping and deactivating
    // bodies store 0.
    std::vector<std::pair<int, double>> marks;  // (step, scaled time)
    int calls = 0;
    int ticks = 0;

    eng::Sequence TwoSteps(double wait) {
        marks.push_back({0, world().time().time});
        co_await eng::Seconds(wait);
        marks.push_back({1, world().time().time});
        co_await eng::Seconds(wait);
        marks.push_back({2, world().time().time});
    }
    eng::Sequence Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await eng::NextFrame();
            marks.push_back({i, static_cast<double>(world().time().frameCount)});
        }
    }
    eng::Sequence StopsItself() {
        marks.push_back({0, 0});
        StopSequence("self");
        co_await eng::NextFrame();
        marks.push_back({1, 0});  // never reached
    }
    eng::Sequence DeactivatesOwnObject() {
        co_await eng::NextFrame();
        // Switches off the object this body runs on; the wait that follows ends it, so a mark 99
        // would betray a wrong resume.
        gameObject().SetActive(false);
        co_await eng::NextFrame();
        marks.push_back({99, 0});
    }
    void Tick() { ++calls; }
    void Ping() { ++ticks; }

    // Invoke, InvokeRepeating and CallOperation take a string, and these are the names they can
    // find on Steps.
    static void Reflect(eng::TypeBuilder<Steps>& t) { t.Op("Tick", &Steps::Tick).Op("Ping", &Steps::Ping); }
};

// Members initialise in declaration order: o needs w and s needs o, so the order must stay.
struct Fixture {
    eng::World w;
    eng::GameObject& o = w.CreateObject("o");
    Steps& s = o.AddComponent<Steps>();
};

}  // namespace

TEST(Sequence, BodyRunsAtOnceThenWaitsScaledSeconds) {
    Fixture f;
    f.s.StartSequence("two", f.s.TwoSteps(0.3));
    ASSERT_EQ(f.s.marks.size(), 1u);
    // Two frames reach 0.2 s, short of the 0.3 s wait; the third completes it, and three more
    // complete the second wait at 0.6 s.
    f.w.StepFrames(2, kDt);
    EXPECT_EQ(f.s.marks.size(), 1u);
    f.w.StepFrames(1, kDt);
    ASSERT_EQ(f.s.marks.size(), 2u);
    EXPECT_NEAR(f.s.marks[1].second, 0.3, 1e-6);
    f.w.StepFrames(3, kDt);
    EXPECT_EQ(f.s.marks.size(), 3u);
    EXPECT_FALSE(f.s.IsSequenceRunning("two"));
}

TEST(Sequence, TimeScaleZeroFreezesWaitsAndInvokesButNotRealSecondWaits) {
    Fixture f;
    f.s.StartSequence("two", f.s.TwoSteps(0.2));
    f.s.InvokeRepeating("Tick", 0.1f, 0.1f);
    f.w.SetTimeScale(0.f);
    f.w.StepFrames(50, kDt);
    EXPECT_EQ(f.s.marks.size(), 1u);
    EXPECT_EQ(f.s.calls, 0);
    f.w.SetTimeScale(1.f);
    // The frozen frames added no scaled time, so these two cover 0.2 s: the wait ends and Tick
    // fires at 0.1 and 0.2.
    f.w.StepFrames(2, kDt);
    EXPECT_EQ(f.s.marks.size(), 2u);
    EXPECT_EQ(f.s.calls, 2);

    struct Real : eng::Component {
        bool done = false;
        eng::Sequence Run() {
            co_await eng::RealSeconds(0.5);
            done = true;
        }
    };
    auto& r = f.o.AddComponent<Real>();
    r.StartSequence("real", r.Run());
    f.w.SetTimeScale(0.f);
    // Six frames give 0.6 s of real time, one frame more than the 0.5 s wait needs.
    f.w.StepFrames(6, kDt);
    EXPECT_TRUE(r.done);
}

TEST(Sequence, EveryWaitLastsAtLeastOneFrame) {
    Fixture f;
    f.s.StartSequence("zero", f.s.TwoSteps(0.0));
    EXPECT_EQ(f.s.marks.size(), 1u);  // not resumed inside StartSequence
    f.w.Frame(kDt);
    EXPECT_EQ(f.s.marks.size(), 2u);  // one step per frame, not both at once
    f.w.Frame(kDt);
    EXPECT_EQ(f.s.marks.size(), 3u);

    f.s.marks.clear();
    f.s.StartSequence("frames", f.s.Frames(3));
    const auto start = f.w.time().frameCount;
    f.w.StepFrames(3, kDt);
    ASSERT_EQ(f.s.marks.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.s.marks[i].second, static_cast<double>(start + 1 + i));

    f.s.Invoke("Tick", 0.f);
    EXPECT_EQ(f.s.calls, 0);
    f.w.Frame(kDt);
    EXPECT_EQ(f.s.calls, 1);
}

TEST(Sequence, StopByNameStopsAllOfThatNameOnly) {
    Fixture f;
    f.s.StartSequence("a", f.s.Frames(100));
    f.s.StartSequence("a", f.s.Frames(100));
    f.s.StartSequence("b", f.s.Frames(100));
    f.w.Frame(kDt);
    f.s.StopSequence("a");
    EXPECT_FALSE(f.s.IsSequenceRunning("a"));
    EXPECT_TRUE(f.s.IsSequenceRunning("b"));
    f.s.marks.clear();
    f.w.Frame(kDt);
    EXPECT_EQ(f.s.marks.size(), 1u);
}

TEST(Sequence, StoppingFromInsideEndsAtTheNextWait) {
    Fixture f;
    // The body stops the name "self" during its first run, so it has to be started under that same
    // name.
    f.s.StartSequence("self", f.s.StopsItself());
    f.w.StepFrames(3, kDt);
    EXPECT_EQ(f.s.marks.size(), 1u);
    EXPECT_FALSE(f.s.IsSequenceRunning("self"));
    EXPECT_EQ(f.w.scheduler().sequenceCount(), 0u);
}

TEST(Sequence, DeactivationEndsSequencesButDelayedCallsRunOn) {
    Fixture f;
    f.s.StartSequence("deact", f.s.DeactivatesOwnObject());
    f.s.StartSequence("long", f.s.TwoSteps(1.0));
    f.s.InvokeRepeating("Tick", 0.5f, 0.5f);
    f.w.StepFrames(30, kDt);
    EXPECT_FALSE(f.o.activeInHierarchy());
    EXPECT_FALSE(f.s.IsSequenceRunning("long"));
    EXPECT_EQ(f.s.marks.size(), 1u);  // only the first step of "long"; 99 never logged
    EXPECT_EQ(f.s.calls, 6);          // 0.5, 1.0, ... 3.0
    // A sequence cannot be started on an inactive object.
    f.s.StartSequence("dead", f.s.Frames(1));
    EXPECT_FALSE(f.s.IsSequenceRunning("dead"));
    // Reactivation does not bring the old ones back.
    f.o.SetActive(true);
    // Two seconds would cover both 1.0 s waits of "long", so a revived sequence would show up as
    // extra marks.
    f.w.StepFrames(20, kDt);
    EXPECT_EQ(f.s.marks.size(), 1u);
}

TEST(Sequence, DestroyEndsSequencesAndInvokes) {
    eng::World w;
    auto& o = w.CreateObject("o");
    auto& s = o.AddComponent<Steps>();
    s.StartSequence("long", s.Frames(1000));
    s.InvokeRepeating("Tick", 0.1f, 0.1f);
    w.Frame(kDt);
    w.Destroy(o);
    w.StepFrames(5, kDt);
    // The scheduler is asked, not s, because the component went with its object.
    EXPECT_EQ(w.scheduler().sequenceCount(), 0u);
    EXPECT_EQ(w.scheduler().invokeCount(), 0u);
}

TEST(Sequence, InvokeByNameCancelAndUnknownNames) {
    Fixture f;
    f.s.Invoke("Tick", 0.25f);
    f.s.InvokeRepeating("Ping", 0.1f, 0.2f);
    EXPECT_TRUE(f.s.IsInvoking("Tick"));
    // Tick is due at 0.25, between two frames, and so fires in the one that reaches 0.3.
    f.w.StepFrames(3, kDt);  // t = 0.3
    EXPECT_EQ(f.s.calls, 1);
    EXPECT_FALSE(f.s.IsInvoking("Tick"));
    EXPECT_EQ(f.s.ticks, 2);  // 0.1, 0.3
    f.s.CancelInvoke("Ping");
    f.w.StepFrames(10, kDt);
    EXPECT_EQ(f.s.ticks, 2);
    f.s.Invoke("NoSuchOperation", 0.1f);
    // Without a name this covers any pending call: Tick has fired and Ping is cancelled, so false
    // means the unknown name queued nothing.
    EXPECT_FALSE(f.s.IsInvoking());
    EXPECT_FALSE(f.s.CallOperation("NoSuchOperation"));
    EXPECT_TRUE(f.s.CallOperation("Tick"));
}

TEST(Sequence, SceneChangeEndsTheSequencesOfTheSceneLeftButNotOfPersistentObjects) {
    eng::World w;
    // Points to a component that dies with scene "one", so after the change to "two" the object is
    // looked up by name instead.
    Steps* scenic = nullptr;
    Steps* kept = nullptr;
    w.scenes().RegisterBuilder("one", [&](eng::World& world) {
        auto& o = world.CreateObject("scenic");
        scenic = &o.AddComponent<Steps>();
    });
    w.scenes().RegisterBuilder("two", [](eng::World& world) { world.CreateObject("other"); });
    ASSERT_TRUE(w.scenes().LoadScene("one"));
    auto& k = w.CreateObject("kept");
    w.DontDestroyOnLoad(k);
    kept = &k.AddComponent<Steps>();
    w.Frame(kDt);
    scenic->StartSequence("s", scenic->Frames(1000));
    kept->StartSequence("k", kept->Frames(1000));
    ASSERT_TRUE(w.scenes().LoadScene("two"));
    EXPECT_EQ(w.Find("scenic"), nullptr);
    ASSERT_NE(w.Find("kept"), nullptr);
    EXPECT_TRUE(kept->IsSequenceRunning("k"));
    EXPECT_EQ(w.scheduler().sequenceCount(), 1u);
}
