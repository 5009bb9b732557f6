// Replays a fuzz target (linked in from fuzz/) over its kept inputs: every file of the folders in
// PH_FUZZ_INPUTS (':'-separated, relative to the source root), in name order. A broken check
// aborts in the target and a sanitizer build reports what it finds; the line printed before each
// input names the one that did it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<fs::path> KeptInputs() {
    std::vector<fs::path> files;
    std::stringstream dirs(PH_FUZZ_INPUTS);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path root = fs::path(PH_SOURCE_DIR) / dir;
        EXPECT_TRUE(fs::is_directory(root)) << root << " is not a folder";
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(root, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzReplay, EveryKeptInputPassesTheTargetsChecks) {
    if (LLVMFuzzerInitialize) {
        int argc = 0;
        char** argv = nullptr;
        LLVMFuzzerInitialize(&argc, &argv);
    }
    const std::vector<fs::path> files = KeptInputs();
    ASSERT_FALSE(files.empty()) << "no inputs in " << PH_FUZZ_INPUTS;
    for (const fs::path& f : files) {
        std::fprintf(stderr, "input %s\n", f.c_str());
        std::ifstream in(f, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_TRUE(in.good() || in.eof()) << f;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

}  // namespace
