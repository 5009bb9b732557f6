// Decoding a thumbnail (PNG) to RGBA, at the shipped size and at the icon's size cap.
#include <benchmark/benchmark.h>

#include "engine/image/image.h"
#include "tests/support/png.h"

namespace {

// Times eng::DecodeImage on input built once, outside the timed loop: a single-colour square PNG,
// then 64 KiB of '<' characters that form no image.
void BM_DecodePng(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string png = test::SolidPng(side, side, 0x3366ccff);
    for (auto _ : state) {
        // Declared inside the loop so that no pass starts with the previous pass's pixels or error
        // text.
        eng::Image img;
        std::string err;
        benchmark::DoNotOptimize(eng::DecodeImage(png.data(), png.size(), img, err));
        benchmark::DoNotOptimize(img.rgba.data());
    }
    state.counters["pixels"] = static_cast<double>(side) * side;
}
// Sides of 128 and 1024 give 16,384 and 1,048,576 pixels, 64 times as many.
BENCHMARK(BM_DecodePng)->Arg(128)->Arg(1024);

void BM_RejectNonImage(benchmark::State& state) {
    const std::string html(64 * 1024, '<');
    for (auto _ : state) {
        eng::Image img;
        std::string err;
        benchmark::DoNotOptimize(eng::DecodeImage(html.data(), html.size(), img, err));
    }
}
BENCHMARK(BM_RejectNonImage);

}  // namespace
