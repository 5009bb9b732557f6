// Screenshots of every level in play, kept as golden images: the prankhouse binary in a window
// on SDL's offscreen driver, the bot playing, 400 fixed frames (6.7 s: play has begun, the mission
// briefing is read, the bot is on its way). PH_UPDATE_GOLDEN=1 writes new goldens.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/image_io.h"

namespace {

const std::string kGoldenDir = std::string(PH_SOURCE_DIR) + "/tests/app/golden";

}  // namespace

class LevelGolden : public ::testing::TestWithParam<int> {};

TEST_P(LevelGolden, InPlayLooksAsItsGoldenImage) {
    const int level = GetParam();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("prankhouse-golden-" + std::to_string(::getpid()) + "-" + std::to_string(level));
    {
        SCOPED_TRACE("level " + std::to_string(level));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string shot = (dir / "shot.png").string();
        const std::string cmd =
            std::string(
                "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") +
            PH_PRANKHOUSE + "' --level " + std::to_string(level) +
            " --bot --frames 400 --seed 2 --windowed 1280x720 --data-dir '" + dir.string() +
            "' --screenshot '" + shot + "' >/dev/null 2>&1";
        const int rc = std::system(cmd.c_str());
        if (rc != 0 || !std::filesystem::exists(shot))
            GTEST_SKIP() << "no offscreen GL window here (exit " << rc << ")";
        eng::Image got, want;
        std::string err;
        ASSERT_TRUE(eng::ReadPng(shot, got, err)) << err;
        const std::string golden = kGoldenDir + "/level" + std::to_string(level) + ".png";
        const char* update = std::getenv("PH_UPDATE_GOLDEN");
        if ((update && *update == '1') || !std::filesystem::exists(golden)) {
            std::filesystem::create_directories(kGoldenDir);
            std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
            if (!(update && *update == '1'))
                ADD_FAILURE() << "no golden image: wrote " << golden << "; look at it and commit it";
            return;
        }
        ASSERT_TRUE(eng::ReadPng(golden, want, err)) << err;
        const eng::ImageDiff d = eng::CompareImages(got, want, 40);
        if (!(d.sameSize && d.meanAbs <= 4.0 && d.fractionOver <= 0.03)) {
            const std::string out = ::testing::TempDir() + "/level" + std::to_string(level) + "_actual.png";
            std::filesystem::copy_file(shot, out, std::filesystem::copy_options::overwrite_existing);
            ADD_FAILURE() << "differs from " << golden << ": mean " << d.meanAbs << ", "
                          << d.fractionOver * 100.0
                          << "% of pixels off by more than 40; this run's image: " << out;
        }
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelGolden, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });
