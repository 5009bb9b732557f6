/*
 * Checks the frame log and two command-line options. LoggedFrame runs one frame of a world and
 * logs its timings, while Write adds a line from values the caller supplies; both advance the same
 * frame number. The option tests hand ParseOptions hand-built argument lists, and a refusal shows
 * as an empty optional with an error text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame_log.h"
#include "app/options.h"
#include "engine/core/world.h"

namespace app {
namespace {

// A file that cannot be opened gives an empty list, so the caller's size assertion stops the test
// before a line is indexed.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(FrameLog, OneLinePerFrameAfterTheColumnNames) {
    const std::string path = (std::filesystem::temp_directory_path() / "ph_frame_log_test.txt").string();
    {
        FrameLog log;
        std::string err;
        ASSERT_TRUE(log.Open(path, err)) << err;
        eng::World world;
        for (int i = 0; i < 3; ++i) LoggedFrame(world, 1.f / 60.f, &log);
        const std::string scene = "Level 1";
        // Fixed values make the whole line predictable: after three logged frames this one is
        // number 4, and 12.5 is written as 12.500.
        log.Write({12.5, 1.0, 2.0, 9.5, 0.75f, &scene});
    }
    // The block above has ended, so the log is destroyed before its file is read.
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "# frame ms world_ms draw_ms swap_ms scale scene");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines[1].rfind("1 ", 0), 0u);
    // The first two times are measured and vary, so only the tail is compared: nothing drawn or
    // swapped, scale 1, and a dash because no scene is loaded.
    EXPECT_NE(lines[1].find(" 0.000 0.000 1.000 -"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[4], "4 12.500 1.000 2.000 9.500 0.750 Level 1");
    std::filesystem::remove(path);
}

TEST(FrameLog, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
    FrameLog log;
    std::string err;
    EXPECT_FALSE(log.Open("/nonexistent-folder/frames.txt", err));
    EXPECT_FALSE(log.open());
    EXPECT_NE(err.find("/nonexistent-folder/frames.txt"), std::string::npos) << err;
    eng::World world;
    LoggedFrame(world, 1.f / 60.f, &log);  // a closed log only runs the frame
    EXPECT_EQ(world.time().frameCount, 1);
}

TEST(FrameLog, OptionNeedsAFileName) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string file;
    };
    for (const auto& c : {Case{{"prankhouse", "--frame-log", "f.txt"}, true, "f.txt"},
                          Case{{"prankhouse", "--frame-log"}, false, ""}}) {
        std::vector<char*> argv;
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        std::string err;
        const auto o = ParseOptions(static_cast<int>(argv.size()), argv.data(), err);
        ASSERT_EQ(o.has_value(), c.ok) << err;
        if (o) EXPECT_EQ(o->frameLog, c.file);
    }
}

TEST(RenderScaleOption, TakesAutoOrAScaleFromAQuarterToOne) {
    struct Case {
        const char* value;
        bool ok;
        float scale;  // 0: auto
    };
    // Both bounds are covered from each side. A typed 0 is refused although 0 is the stored value
    // for auto, and "0.5x" shows that the whole text must be a number.
    for (const Case& c :
         {Case{"auto", true, 0.f}, Case{"1", true, 1.f}, Case{"0.25", true, 0.25f}, Case{"0.6", true, 0.6f},
          Case{"0.2", false, 0.f}, Case{"1.5", false, 0.f}, Case{"0", false, 0.f}, Case{"half", false, 0.f},
          Case{"0.5x", false, 0.f}, Case{"nan", false, 0.f}}) {
        std::vector<char*> argv{const_cast<char*>("prankhouse"), const_cast<char*>("--render-scale"),
                                const_cast<char*>(c.value)};
        std::string err;
        const auto o = ParseOptions(static_cast<int>(argv.size()), argv.data(), err);
        ASSERT_EQ(o.has_value(), c.ok) << c.value << ": " << err;
        if (o) {
            EXPECT_FLOAT_EQ(o->renderScale, c.scale) << c.value;
        } else {
            EXPECT_NE(err.find("--render-scale"), std::string::npos) << err;
        }
    }
}

}  // namespace
}  // namespace app
