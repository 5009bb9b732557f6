#pragma once
// ResolutionScaler: picks the scale the 3D scene is drawn at (the UI stays at full resolution) so
// that frames hold a time budget. The software renderer's cost is mostly per pixel, so a smaller
// scene scale buys time where the frame is too slow, and the scale comes back once frames are
// well within the budget again.
//
// Fed each frame's own work (milliseconds, without the sleep that caps the rate). Every `window`
// frames it looks at that window's median and 90th percentile:
//   - either over its budget: the scale drops at once to what the pixel cost suggests
//     (scale * sqrt(budget / measured)), at least one step, never under minScale;
//   - both under `raiseBelow` times their budgets for `raiseAfter` windows in a row: one step up,
//     never over maxScale.
// Scales are multiples of `step`, so the renderer's buffers are made again only on a change.
#include <vector>

namespace eng {

class ResolutionScaler {
public:
    struct Settings {
        double medianBudgetMs = 7.0;
        double slowBudgetMs = 13.0;  // for the window's 90th percentile
        float minScale = 0.6f;
        float maxScale = 1.f;
        float step = 0.05f;
        int window = 30;
        double raiseBelow = 0.7;
        int raiseAfter = 2;
    };

    ResolutionScaler() : ResolutionScaler(Settings{}) {}
    explicit ResolutionScaler(const Settings& s);

    // One frame's work; returns the scale for the frames that follow.
    float Add(double frameMs);
    float scale() const { return scale_; }
    const Settings& settings() const { return s_; }

private:
    float Snap(float v) const;

    Settings s_;
    float scale_;
    std::vector<double> frames_;
    int quiet_ = 0;
};

}  // namespace eng
