// The UI's per-frame work for a busy level screen: 4 canvases of 60 widgets each (panels,
// buttons with labels, a filled bar), laid out and turned into a draw list, plus pointer hit tests.
#include <benchmark/benchmark.h>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

// The world is declared first because input and ui are constructed from it, and it is destroyed
// last for the same reason. The constructor gives each of the 20 buttons per canvas a label and a
// bar as children, so 4 * 20 * 3 = 240 widgets.
struct Screen {
    eng::World world;
    eng::input::Input input{world};
    eng::ui::UiSystem ui{world};
    Screen() {
        for (int c = 0; c < 4; ++c) {
            auto& canvas = world.CreateObject("Canvas" + std::to_string(c));
            canvas.AddComponent<eng::ui::Canvas>().sortingOrder = c;
            canvas.AddComponent<eng::ui::CanvasGroup>();
            for (int i = 0; i < 20; ++i) {
                auto& b = world.CreateObject("Button" + std::to_string(i), &canvas);
                auto& rt = b.AddComponent<eng::ui::RectTransform>();
                // Equal anchors pin the button to one point, in a grid of 5 columns and 4 rows.
                // The integer division i / 5 gives the row: i = 7 is column 2, row 1, so the
                // anchor is (0.5, 0.35). Every canvas uses the same grid, so the four layers
                // overlap.
                rt.anchorMin = rt.anchorMax = {float(i % 5) / 5.f + 0.1f, float(i / 5) / 4.f + 0.1f};
                rt.sizeDelta = {220, 90};
                b.AddComponent<eng::ui::Image>();
                b.AddComponent<eng::ui::Button>();
                auto& l = world.CreateObject("Label", &b);
                auto& lrt = l.AddComponent<eng::ui::RectTransform>();
                lrt.anchorMin = {0, 0};
                lrt.anchorMax = {1, 1};
                lrt.sizeDelta = {0, 0};
                l.AddComponent<eng::ui::Text>().text = "Level <b>" + std::to_string(i + 1) + "</b>";
                auto& bar = world.CreateObject("Bar", &b);
                bar.AddComponent<eng::ui::RectTransform>().sizeDelta = {200, 10};
                auto& img = bar.AddComponent<eng::ui::Image>();
                img.type = eng::ui::ImageType::Filled;
                img.fillMethod = eng::ui::FillMethod::Radial360;
                img.SetFillAmount(0.7f);
            }
        }
        ui.SetScreenSize({1280, 720});
    }
};

void BM_BuildDrawList240Widgets(benchmark::State& state) {
    Screen s;
    size_t items = 0;
    for (auto _ : state) {
        auto list = s.ui.BuildDrawList();
        // Kept outside the loop so that the counter can report the size of the last list built.
        items = list.items.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_BuildDrawList240Widgets);

void BM_HitTest240Widgets(benchmark::State& state) {
    Screen s;
    float x = 0.f;
    for (auto _ : state) {
        // The wrap is tested before the step, so x runs 37, 74 and so on up to 1295, just past the
        // screen width, then restarts at 0.
        x = x > 1280.f ? 0.f : x + 37.f;
        benchmark::DoNotOptimize(s.ui.ButtonAt({x, 360.f}));
    }
}
BENCHMARK(BM_HitTest240Widgets);

}  // namespace
