#pragma once
// ResolutionScaler: picks the scale the 3D scene is drawn at (the UI stays at full resolution) so
// that frames hold a time budget. Under the software renderer a smaller scene costs less per
// pixel, but stretching it over the window costs a full-screen pass of its own: a lower scale is
// kept only where it is measured to make frames faster.
//
// Fed each frame's own work (milliseconds, without the sleep that caps the rate). The first
// `settleFrames` frames after every change are not counted (new buffers, new shader variants).
// Every `window` counted frames it looks at their median and 90th percentile:
//   - a trial running (the scale was just lowered): the lower scale stays when its median is at
//     least `keepGain` faster than the median measured before the drop; otherwise the scale goes
//     back and no drop below it is tried for `retryWindows` windows, twice as long after each
//     failed trial in a row (at most `maxRetryWindows`);
//   - either figure over its budget: a trial starts at the scale the pixel cost suggests
//     (scale * sqrt(budget / measured)), at least one step down, never under minScale;
//   - both under `raiseBelow` times their budgets for `raiseAfter` windows in a row: one step up,
//     never over maxScale;
//   - a lower scale kept for `recheckWindows` windows is checked again (what it saves can change
//     with the scene, and one window can be fast by chance): one window at maxScale, kept there
//     unless the lower scale's median was still `keepGain` faster. Back down, the next check
//     waits twice as long (at most `maxRecheckWindows`); kept up, drops wait as after a failed
//     trial.
// Scales are multiples of `step`, so the renderer's buffers are made again only on a change. The
// decisions depend only on the times fed in: the same sequence gives the same scales.
#include <vector>

namespace eng {

class ResolutionScaler {
public:
    struct Settings {
        double medianBudgetMs = 7.0;
        double slowBudgetMs = 13.0;  // for the window's 90th percentile
        float minScale = 0.5f;
        float maxScale = 1.f;
        float step = 0.05f;
        int window = 30;        // frames per decision, >= 1
        int settleFrames = 10;  // frames left out after a change, >= 0
        double keepGain = 0.1;  // 0.1: a lower scale must make the median 10% faster
        int retryWindows = 8;
        int maxRetryWindows = 64;
        double raiseBelow = 0.7;
        int raiseAfter = 2;
        int recheckWindows = 20;
        int maxRecheckWindows = 160;
    };

    ResolutionScaler() : ResolutionScaler(Settings{}) {}
    explicit ResolutionScaler(const Settings& s);

    // One frame's work; returns the scale for the frames that follow.
    float Add(double frameMs);
    float scale() const { return scale_; }
    const Settings& settings() const { return s_; }

private:
    float Snap(float v) const;
    void Change(float to);

    Settings s_;
    float scale_;
    std::vector<double> frames_;
    int settle_ = 0;
    int quiet_ = 0;
    long windows_ = 0;
    // the trial of a lower scale (or, `upTrial_`, of maxScale again): the scale and median it is
    // measured against
    bool trial_ = false;
    bool upTrial_ = false;
    int lowWindows_ = 0;  // windows at the kept lower scale since it was taken or checked
    int recheck_ = 0;
    float trialFrom_ = 1.f;
    double trialFromMedian_ = 0.0;
    // after a failed trial: no drop below `blockedAt_` before window `blockedUntil_`
    float blockedAt_ = 0.f;
    long blockedUntil_ = 0;
    int retry_ = 0;
};

}  // namespace eng
