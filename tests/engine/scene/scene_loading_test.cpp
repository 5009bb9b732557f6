/*
 * Runs a World whose scene manager reads JSON scene files from a folder of its own for each test.
 * The fixture writes the scenes and registers the folder as a source before the test body runs;
 * the tests then load by name, either directly or in the background. What happened is judged from
 * outside: live objects counted by name, the active scene name, the progress of the load, and the
 * step count that every Counter shares. Background loads need frames to be stepped as well as real
 * time to pass, so the waiting loops do both.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/scene/test_components.h"

using namespace eng;
using scenetest::Counter;

namespace {

namespace fs = std::filesystem;

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test binaries running at the same time out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("ph_scenes_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by an aborted run could otherwise add stale
        // scenes.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Keeper is persistent and has a plain child, so a scene change can show that the whole
        // subtree survives, not just the marked object.
        Write("Menu", R"({"objects": [
            {"name": "Menu", "components": {"Counter": {}}},
            {"name": "Keeper", "persistent": true, "children": [{"name": "Inside"}]}
        ]})");
        Write("Level", R"({"objects": [{"name": "Level", "components": {"Counter": {}}}]})");
        Write("Scene 1", R"({"objects": [{"name": "Spaced"}]})");
        // Well-formed JSON with a known component: the only thing to reject is the field name, so
        // the failure comes after parsing. Its object is called Level, not Broken.
        Write("Broken", R"({"objects": [{"name": "Level", "components": {"Counter": {"nope": 1}}}]})");
        source_ = std::make_unique<scene::FileSceneSource>(dir_.string());
        world_.scenes().AddSource(*source_);
        // The counter is static and outlives the fixture, so steps from an earlier test in the
        // same process would carry over.
        Counter::sequenceSteps = 0;
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / (name + ".json")) << text;
    }
    // A background load of `name` that may not activate, once it has prepared (at 90 %) or given up
    // waiting for that.
    std::shared_ptr<AsyncOperation> HeldLoad(const std::string& name) {
        auto op = world_.scenes().LoadSceneAsync(name);
        // Cleared before the first frame is stepped, because a load that is allowed to activate
        // does so during a frame.
        op->allowSceneActivation = false;
        // Up to 2000 rounds of at least 1 ms, so about two seconds or more. The sleep gives the
        // background work real time. On a timeout the operation is returned all the same, which is
        // why callers assert a progress of 0.9 first.
        for (int i = 0; i < 2000 && op->progress() < 0.9f; ++i) {
            world_.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return op;
    }
    int Count(const std::string& name) {
        int n = 0;
        // Destroyed objects can still be in the list, so they are filtered out here.
        for (const auto& o : world_.objects())
            if (o->name() == name && !o->destroyed()) ++n;
        return n;
    }

    fs::path dir_;
    World world_;
    std::unique_ptr<scene::FileSceneSource> source_;
};

}  // namespace

TEST_F(SceneLoading, DirectLoadReplacesSceneKeepsPersistentAndEndsSequences) {
    ASSERT_TRUE(world_.scenes().LoadScene("Menu"));
    EXPECT_EQ(world_.scenes().activeSceneName(), "Menu");
    world_.StepFrames(3);
    ASSERT_GT(Counter::sequenceSteps, 0);
    EXPECT_EQ(world_.FindObjectOfType<Counter>()->awakes, 1);

    ASSERT_TRUE(world_.scenes().LoadScene("Scene 1"));  // names may hold spaces
    EXPECT_EQ(Count("Spaced"), 1);
    ASSERT_TRUE(world_.scenes().LoadScene("Level"));  // between frames: at once
    EXPECT_EQ(Count("Menu"), 0);
    EXPECT_EQ(Count("Level"), 1);
    EXPECT_EQ(Count("Keeper"), 1);
    EXPECT_EQ(Count("Inside"), 1);
    EXPECT_EQ(world_.scenes().activeSceneName(), "Level");
    // The Level counter's sequence is the only one running now.
    const int before = Counter::sequenceSteps;
    // If Menu's sequence had survived the two loads, four frames would add about eight steps; the
    // upper bound of 4 catches that. The lower bound of 3 leaves one frame for the new sequence to
    // get started.
    world_.StepFrames(4);
    EXPECT_LE(Counter::sequenceSteps - before, 4);
    EXPECT_GE(Counter::sequenceSteps - before, 3);
}

TEST_F(SceneLoading, BadFileLeavesTheRunningSceneAlone) {
    ASSERT_TRUE(world_.scenes().LoadScene("Menu"));
    world_.StepFrames(2);
    // Taken after the scene has settled for two frames, as the baseline that all four failed loads
    // must leave untouched.
    const size_t objects = world_.objectCount();
    EXPECT_FALSE(world_.scenes().LoadScene("Broken"));
    EXPECT_FALSE(world_.scenes().LoadScene("Missing"));
    EXPECT_FALSE(world_.scenes().LoadScene("../Menu"));  // never turned into a path
    auto op = world_.scenes().LoadSceneAsync("Broken");
    for (int i = 0; i < 200 && !op->failed(); ++i) {
        world_.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(op->failed());
    // Two more frames give a failed load the chance to activate by mistake before the scene is
    // compared.
    world_.StepFrames(2);
    // The direct load of "../Menu" failed after the direct load of "Broken", so finding
    // Broken.json here shows that the background failure was recorded too.
    const std::string err = world_.scenes().lastError();
    EXPECT_NE(err.find("Broken.json"), std::string::npos) << err;
    EXPECT_NE(err.find("field 'nope'"), std::string::npos) << err;
    EXPECT_EQ(world_.scenes().activeSceneName(), "Menu");
    EXPECT_EQ(world_.objectCount(), objects);
    EXPECT_EQ(Count("Menu"), 1);
}

TEST_F(SceneLoading, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_TRUE(world_.scenes().LoadScene("Menu"));
    auto op = HeldLoad("Level");
    ASSERT_FLOAT_EQ(op->progress(), 0.9f);
    // Thirty frames with nothing allowed show that the load is held by the flag and is not merely
    // slow.
    world_.StepFrames(30);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world_.scenes().activeSceneName(), "Menu");
    EXPECT_EQ(Count("Level"), 0);

    op->allowSceneActivation = true;
    // One frame is enough: the data is already prepared, so only the switch itself is left.
    world_.StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(world_.scenes().activeSceneName(), "Level");
    EXPECT_EQ(Count("Level"), 1);
    EXPECT_EQ(Count("Menu"), 0);
    world_.StepFrames(1);
    EXPECT_NE(world_.FindObjectOfType<Counter>(), nullptr);
}

TEST_F(SceneLoading, ProgressRisesWhilePreparingALargeScene) {
    std::string text = R"({"objects": [)";
    // Joins the objects with commas in front of all but the first, giving O0 to O2999 without a
    // trailing comma.
    for (int i = 0; i < 3000; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "O)") + std::to_string(i) +
                R"(", "components": {"Hinge": {"openAngle": 1}}})";
    text += "]}";
    Write("Big", text);
    std::vector<float> seen;
    std::vector<scene::Problem> problems;
    // Calls the preparation step directly, without a World, so the reported values are not tied to
    // frames.
    auto s = scene::PrepareSceneFile(
        dir_.string(), "Big", [&](float p) { seen.push_back(p); }, problems);
    ASSERT_NE(s, nullptr) << scene::Summary(problems);
    // More than ten reports rule out a single jump from start to end; the sorted check below
    // permits repeated values but no step back.
    ASSERT_GT(seen.size(), 10u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FLOAT_EQ(seen.back(), 1.f);
}

// The loading screen holds the level prepared; the fader's direct load of the same name switches
// to that data instead of reading the file again, and the held load never fires later.
TEST_F(SceneLoading, DirectLoadTakesOverAHeldBackgroundLoad) {
    ASSERT_TRUE(world_.scenes().LoadScene("Menu"));
    auto op = HeldLoad("Level");
    ASSERT_FLOAT_EQ(op->progress(), 0.9f);
    fs::remove(dir_ / "Level.json");  // only the held data can serve now
    ASSERT_TRUE(world_.scenes().LoadScene("Level"));
    EXPECT_EQ(Count("Level"), 1);
    EXPECT_EQ(Count("Menu"), 0);
    EXPECT_TRUE(op->isDone());
    // Read after the direct load, so a late activation of the held operation would show up as a
    // higher count.
    const uint64_t loads = world_.scenes().loadCount();
    op->allowSceneActivation = true;
    world_.StepFrames(3);
    EXPECT_EQ(world_.scenes().loadCount(), loads);
    EXPECT_EQ(Count("Level"), 1);
}
