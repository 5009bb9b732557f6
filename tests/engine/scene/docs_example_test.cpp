// The scene-file format's documentation shows a whole file: it must be one the game accepts, with
// the game's own components and template libraries.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/scene_loader.h"

namespace {

// The first ```jsonc block of the document.
std::string FirstJsonBlock(const std::string& doc) {
    const std::string open = "```jsonc\n";
    const auto a = doc.find(open);
    if (a == std::string::npos) return "";
    const auto b = doc.find("\n```", a + open.size());
    return b == std::string::npos ? "" : doc.substr(a + open.size(), b - a - open.size());
}

TEST(SceneDocs, TheWholeFileExampleLoads) {
    std::ifstream in(PH_SOURCE_DIR "/docs/scenes.md");
    ASSERT_TRUE(in) << "docs/scenes.md not found";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = FirstJsonBlock(ss.str());
    ASSERT_FALSE(text.empty()) << "no ```jsonc block in docs/scenes.md";
    std::vector<eng::scene::Problem> problems;
    auto scene =
        eng::scene::PrepareSceneText(text, "docs/scenes.md", PH_SOURCE_DIR "/assets/scenes", {}, problems);
    std::string all;
    for (const auto& p : problems) all += p.Text() + "\n";
    EXPECT_TRUE(scene) << all;
    EXPECT_TRUE(problems.empty()) << all;
}

}  // namespace
