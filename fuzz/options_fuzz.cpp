// Parses any command line: the input split at NUL bytes into arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

// The bytes a, NUL, b become "prankhouse", "a", "b" with argc 3; empty input still gives one empty
// argument after the program name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"prankhouse"};
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(cur);
    // Pointers are taken only once args is complete, since a growing vector may move its strings.
    // The closing nullptr is not counted in argc.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string error;
    auto opts = app::ParseOptions(static_cast<int>(args.size()), argv.data(), error);
    if (!opts && error.empty()) std::abort();  // a refusal always says why
    if (opts && (opts->level < 0 || opts->frames < 0 || opts->width < 64 || opts->height < 64)) std::abort();
    return 0;
}
