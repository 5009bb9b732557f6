#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace {

// A source whose preparation is released step by step by the test.
class GatedSource : public eng::SceneSource {
public:
    std::atomic<int> gate{0};
    std::atomic<bool> finished{false};
    bool fail = false;
    bool Has(const std::string& n) const override { return n == "gated"; }
    std::unique_ptr<eng::PreparedScene> Prepare(const std::string&,
                                                const std::function<void(float)>& progress,
                                                std::string& error) override {
        for (int step = 1; step <= 2; ++step) {
            while (gate.load() < step) std::this_thread::yield();
            progress(step / 2.f);
        }
        finished = true;
        if (fail) {
            error = "gated.json: object 'x': field 'y': expected a number";
            return nullptr;
        }
        struct Scene : eng::PreparedScene {
            void Instantiate(eng::World& w) override { w.CreateObject("from-gated"); }
        };
        return std::make_unique<Scene>();
    }
};

void WaitFor(const std::function<bool()>& pred) {
    for (int i = 0; i < 2000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A world running the scene "start" (one object, "old"), with the gated source added.
class GatedSceneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        w.scenes().AddSource(src);
        w.scenes().RegisterBuilder("start", [](eng::World& world) { world.CreateObject("old"); });
        ASSERT_TRUE(w.scenes().LoadScene("start"));
    }
    eng::World w;
    GatedSource src;
};

}  // namespace

TEST_F(GatedSceneLoad, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto op = w.scenes().LoadSceneAsync("gated");
    op->allowSceneActivation = false;
    src.gate = 1;
    WaitFor([&] { return op->progress() >= 0.45f; });
    EXPECT_NEAR(op->progress(), 0.45f, 1e-6f);
    src.gate = 2;
    WaitFor([&] { return op->progress() >= 0.9f; });
    w.StepFrames(5);
    EXPECT_NEAR(op->progress(), 0.9f, 1e-6f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(w.Find("old"), nullptr);  // the running scene keeps going
    op->allowSceneActivation = true;
    // The worker may still be handing its result over: activation waits for it, frame by frame.
    for (int i = 0; i < 2000 && !op->isDone(); ++i) {
        w.Frame(1.f / 60.f);
        if (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(w.Find("old"), nullptr);
    EXPECT_NE(w.Find("from-gated"), nullptr);
    EXPECT_EQ(w.scenes().activeSceneName(), "gated");
}

TEST_F(GatedSceneLoad, FailedLoadsLeaveTheRunningSceneAlone) {
    src.fail = true;
    src.gate = 2;
    EXPECT_FALSE(w.scenes().LoadScene("nowhere"));
    EXPECT_FALSE(w.scenes().LoadScene("gated"));
    EXPECT_NE(w.scenes().lastError().find("field 'y'"), std::string::npos);
    auto op = w.scenes().LoadSceneAsync("gated");
    WaitFor([&] { return op->failed(); });
    w.StepFrames(2);
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(w.Find("old"), nullptr);
    EXPECT_EQ(w.scenes().activeSceneName(), "start");
}

namespace {
// Gives the frames the readings of a script (one per frame, the last one repeating) and keeps
// what the worker showed.
struct ScriptedReadings : eng::LoadObserver {
    std::vector<eng::LoadReading> script, shown;
    std::atomic<int> calls{0};
    void Observe(uint64_t index, const std::string&, eng::LoadReading& r) override {
        EXPECT_EQ(index, 0u);
        shown.push_back(r);
        ++calls;
        r = script[std::min(shown.size() - 1, script.size() - 1)];
    }
};
using State = eng::LoadReading::State;
}  // namespace

TEST_F(GatedSceneLoad, AnObservedLoadIsWhatTheReadingsSayAtTheEndOfEachFrame) {
    ScriptedReadings readings;
    readings.script = {{State::Preparing, 0.25f}, {State::Preparing, 0.5f}, {State::Prepared, 0.9f}};
    w.scenes().SetLoadObserver(&readings);
    auto op = w.scenes().LoadSceneAsync("gated");
    src.gate = 2;
    // Wait for the worker's own mark (it follows the source's return), so the first reading sees
    // what the worker reached and not the instant before.
    WaitFor([&] { return op->workerPrepared(); });
    ASSERT_TRUE(op->workerPrepared());
    // The worker is done, but the frame sees only the readings, and none before its end.
    EXPECT_EQ(op->progress(), 0.f);
    w.Frame(1.f / 60.f);
    EXPECT_EQ(op->progress(), 0.25f);
    w.Frame(1.f / 60.f);
    EXPECT_EQ(op->progress(), 0.5f);
    EXPECT_NE(w.Find("old"), nullptr);
    w.Frame(1.f / 60.f);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(w.Find("from-gated"), nullptr);
    ASSERT_GE(readings.shown.size(), 1u);
    EXPECT_EQ(readings.shown[0].state, State::Prepared);  // what the worker had reached
    w.scenes().SetLoadObserver(nullptr);
}

TEST_F(GatedSceneLoad, AReadingAheadOfTheWorkerWaitsForIt) {
    ScriptedReadings readings;
    readings.script = {{State::Prepared, 0.9f}};
    w.scenes().SetLoadObserver(&readings);
    auto op = w.scenes().LoadSceneAsync("gated");
    // The worker is held at its gate: the frame that reads "prepared" waits until it is let go.
    std::thread release([&] {
        while (readings.calls.load() == 0) std::this_thread::yield();
        src.gate = 2;
    });
    w.Frame(1.f / 60.f);
    release.join();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(w.Find("from-gated"), nullptr);
    EXPECT_EQ(readings.shown.at(0).state, State::Preparing);
    w.scenes().SetLoadObserver(nullptr);
}

TEST(SceneManager, LoadDuringAFrameHappensAtTheEndOfThatFrame) {
    eng::World w;
    w.scenes().RegisterBuilder("a", [](eng::World& world) { world.CreateObject("in-a"); });
    w.scenes().RegisterBuilder("b", [](eng::World& world) { world.CreateObject("in-b"); });
    ASSERT_TRUE(w.scenes().LoadScene("a"));
    struct Loader : eng::Component {
        bool sawOldSceneAfterCall = false;
        void Update() override {
            if (world().time().frameCount != 1) return;
            world().scenes().LoadScene("b");
            sawOldSceneAfterCall = world().Find("in-a") != nullptr;
        }
    };
    auto& keeper = w.CreateObject("keeper");
    w.DontDestroyOnLoad(keeper);
    auto& l = keeper.AddComponent<Loader>();
    w.Frame(1.f / 60.f);
    EXPECT_TRUE(l.sawOldSceneAfterCall);
    EXPECT_EQ(w.Find("in-a"), nullptr);
    EXPECT_NE(w.Find("in-b"), nullptr);
}

TEST(World, FindPathWalksNamesFromARootSkippingDestroyedObjects) {
    eng::World w;
    auto& oldCanvas = w.CreateObject("Canvas");
    auto& canvas = w.CreateObject("Canvas");
    auto& over = w.CreateObject("GameOver", &canvas);
    auto& replay = w.CreateObject("ReplayButton", &over);
    over.SetActive(false);  // inactive objects are found too
    w.Destroy(oldCanvas);   // an earlier scene's canvas on its way out is not the one meant
    struct Case {
        const char* path;
        eng::GameObject* expected;
    } cases[] = {
        {"Canvas", &canvas},
        {"Canvas/GameOver", &over},
        {"Canvas/GameOver/ReplayButton", &replay},
        {"Canvas/Missing", nullptr},
        {"GameOver", nullptr},  // not a root
        {"", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(w.FindPath(c.path), c.expected) << c.path;
}
