#include "engine/core/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("ph_paths_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
        env.home = (root / "home").string();
    }
    void TearDown() override { fs::remove_all(root); }
    void MakeAssets(const fs::path& p) { fs::create_directories(p / "scenes"); }

    fs::path root;
    eng::PathsEnvironment env;
};

// Where the assets are found for a binary at <root>/<exe>, with assets made at the listed places.
TEST_F(PathsTest, AssetsAreFoundBesideTheBinaryThenInTheInstallPrefix) {
    struct Case {
        const char* exe;
        std::vector<const char*> made;
        const char* expected;  // "" = not found
    } cases[] = {
        {"build/prankhouse", {"build/assets"}, "build/assets"},
        {"usr/bin/prankhouse", {"usr/share/prankhouse/assets"}, "usr/share/prankhouse/assets"},
        // Beside the binary wins over the prefix's data folder.
        {"usr/bin/prankhouse", {"usr/bin/assets", "usr/share/prankhouse/assets"}, "usr/bin/assets"},
        // A folder without scenes/ is not an assets folder.
        {"opt/bin/prankhouse", {}, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(root / "build");
        fs::remove_all(root / "usr");
        fs::remove_all(root / "opt");
        for (auto* m : c.made) MakeAssets(root / m);
        fs::create_directories(root / "opt/bin/assets");  // empty: no scenes
        env.executable = (root / c.exe).string();
        std::string error;
        auto p = eng::FindPaths(env, error);
        if (*c.expected) {
            ASSERT_TRUE(p) << c.exe << ": " << error;
            EXPECT_EQ(fs::path(p->assets), (root / c.expected).lexically_normal()) << c.exe;
        } else {
            EXPECT_FALSE(p) << c.exe;
            // The error names every place looked in and how to point elsewhere.
            EXPECT_NE(error.find((root / "opt/bin/assets").string()), std::string::npos) << error;
            EXPECT_NE(error.find((root / "opt/share/prankhouse/assets").string()), std::string::npos)
                << error;
            EXPECT_NE(error.find("PH_ASSETS"), std::string::npos) << error;
        }
    }
}

TEST_F(PathsTest, AnOverrideIsTheOnlyPlaceLookedIn) {
    MakeAssets(root / "build/assets");
    env.executable = (root / "build/prankhouse").string();
    env.assetsOverride = (root / "mine").string();
    std::string error;
    EXPECT_FALSE(eng::FindPaths(env, error));
    EXPECT_NE(error.find((root / "mine").string()), std::string::npos);
    EXPECT_EQ(error.find((root / "build/assets").string()), std::string::npos) << error;
    MakeAssets(root / "mine");
    auto p = eng::FindPaths(env, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->assets, (root / "mine").string());
    EXPECT_EQ(p->Asset("fonts"), (root / "mine/fonts").string());
    EXPECT_EQ(p->Asset("/abs/x.png"), "/abs/x.png");
}

TEST_F(PathsTest, UserFoldersFollowXdgAndIgnoreRelativeValues) {
    const std::string h = env.home;
    auto f = eng::UserFolders(env);
    EXPECT_EQ(f.data, h + "/.local/share/prankhouse");
    EXPECT_EQ(f.cache, h + "/.cache/prankhouse");
    EXPECT_EQ(f.state, h + "/.local/state/prankhouse");
    EXPECT_EQ(f.pictures, h + "/Pictures/prankhouse");

    env.xdgData = "/x/data";
    env.xdgCache = "relative/cache";  // not absolute: ignored, as the XDG rules say
    env.xdgState = "/x/state";
    f = eng::UserFolders(env);
    EXPECT_EQ(f.data, "/x/data/prankhouse");
    EXPECT_EQ(f.cache, h + "/.cache/prankhouse");
    EXPECT_EQ(f.state, "/x/state/prankhouse");

    // The desktop's user-dirs file names the pictures folder.
    fs::create_directories(root / "home/.config");
    std::ofstream(root / "home/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(eng::UserFolders(env).pictures, h + "/Bilder/prankhouse");
    env.xdgPictures = "/shots";
    EXPECT_EQ(eng::UserFolders(env).pictures, "/shots/prankhouse");

    // No home and no variables: empty folders, never the working folder by accident.
    eng::PathsEnvironment none;
    f = eng::UserFolders(none);
    EXPECT_TRUE(f.data.empty() && f.cache.empty() && f.state.empty() && f.pictures.empty());
}

}  // namespace
