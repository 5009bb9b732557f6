// prankhouse: command line, window or headless, the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
    std::string error;
    auto opts = app::ParseOptions(argc, argv, error);
    if (!opts) {
        std::fprintf(stderr, "prankhouse: %s\n", error.c_str());
        return 2;
    }
    if (opts->help) {
        std::fputs(app::HelpText(), stdout);
        return 0;
    }
    return app::Run(*opts);
}
