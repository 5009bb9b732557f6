// The shipped AdsManager template, loaded from scene files as a run does: the first scene's
// manager serves the run and a later scene's copy removes itself.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/ads/local_ad_network.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_loader.h"
#include "game/ads/ads_manager.h"

namespace {

namespace fs = std::filesystem;

class AdsSceneTest : public ::testing::Test {
protected:
    // Puts the shipped template and two scenes with identical text into a temporary directory.
    // Loading the second scene therefore brings in another persistent AdsManager with the same
    // unit ids.
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory, which TearDown deletes whole.
        dir = fs::temp_directory_path() / ("ph_ads_scene_" + std::to_string(::getpid()));
        fs::create_directories(dir / "templates");
        fs::copy_file(fs::path(PH_SOURCE_DIR "/assets") / "scenes/templates/ads.json",
                      dir / "templates/ads.json", fs::copy_options::overwrite_existing);
        const char* scene =
            R"({ "uses": ["ads"], "objects": [ { "template": "AdsManager", "persistent": true } ] })";
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a scene load reads it.
        std::ofstream(dir / "First.json") << scene;
        std::ofstream(dir / "Second.json") << scene;
        source = std::make_unique<eng::scene::FileSceneSource>(dir.string());
        world.scenes().AddSource(*source);
        net.Install(world);
        world.services().Set<eng::platform::Platform>(&platform);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    eng::World world;
    eng::ads::LocalAdNetwork net;
    eng::platform::NullPlatform platform;
    std::unique_ptr<eng::scene::FileSceneSource> source;
};

TEST_F(AdsSceneTest, ShippedTemplateServesTheRunAcrossSceneChanges) {
    ASSERT_TRUE(world.scenes().LoadScene("First")) << world.scenes().lastError();
    AdsManager* first = AdsManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->RewardedUnitID.empty());
    world.RunFor(1.0);
    EXPECT_TRUE(first->isRewardedAvailable());
    EXPECT_EQ(net.visibleBanners().size(), 1u);

    ASSERT_TRUE(world.scenes().LoadScene("Second")) << world.scenes().lastError();
    world.RunFor(1.0);
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(world.FindObjectsOfType<AdsManager>().size(), 1u);
    // The count covers the whole run, so 1 means that the copy in the second scene asked for no
    // rewarded video before it was removed.
    EXPECT_EQ(net.loadRequests(eng::ads::OverlayKind::Rewarded, first->RewardedUnitID), 1);

    first->MoreFun();
    ASSERT_EQ(platform.opened().size(), 1u);
    // The expected address is read from the live manager, so editing the template's value does not
    // break this check.
    EXPECT_EQ(platform.opened()[0], first->moreFun);
}

}  // namespace
