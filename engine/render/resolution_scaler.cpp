/*
 * Turns frame times into a drawing scale, one window of samples at a time. Add drops unusable and
 * settling frames, gathers the rest until the window is full, then settles a running trial before
 * it weighs a recheck, a drop or a rise. Scale moves after construction go through Change, which
 * starts the settling count over. At most one of trial_ and upTrial_ is set at a time, so both can
 * share trialFrom_ and trialFromMedian_.
 */
#include "engine/render/resolution_scaler.h"

#include <algorithm>
#include <cmath>

namespace eng {

ResolutionScaler::ResolutionScaler(const Settings& s) : s_(s) {
    // The order matters: maxScale is clamped against the corrected minScale. step must stay above
    // zero because Snap divides by it.
    s_.minScale = std::clamp(s_.minScale, 0.1f, 1.f);
    s_.maxScale = std::clamp(s_.maxScale, s_.minScale, 1.f);
    s_.step = std::max(s_.step, 0.01f);
    s_.window = std::max(s_.window, 1);
    s_.settleFrames = std::max(s_.settleFrames, 0);
    s_.retryWindows = std::max(s_.retryWindows, 1);
    s_.maxRetryWindows = std::max(s_.maxRetryWindows, s_.retryWindows);
    s_.recheckWindows = std::max(s_.recheckWindows, 1);
    s_.maxRecheckWindows = std::max(s_.maxRecheckWindows, s_.recheckWindows);
    recheck_ = s_.recheckWindows;
    scale_ = s_.maxScale;
    retry_ = s_.retryWindows;
    frames_.reserve(static_cast<size_t>(s_.window));
}

float ResolutionScaler::Snap(float v) const {
    const float snapped = std::round(v / s_.step) * s_.step;
    return std::clamp(snapped, s_.minScale, s_.maxScale);
}

void ResolutionScaler::Change(float to) {
    if (to == scale_) return;
    scale_ = to;
    settle_ = s_.settleFrames;
    quiet_ = 0;
}

float ResolutionScaler::Add(double frameMs) {
    if (!std::isfinite(frameMs) || frameMs < 0.0) return scale_;  // a clock hiccup says nothing
    if (settle_ > 0) {
        --settle_;
        return scale_;
    }
    frames_.push_back(frameMs);
    if (static_cast<int>(frames_.size()) < s_.window) return scale_;
    std::sort(frames_.begin(), frames_.end());
    const size_t n = frames_.size();
    // With 30 frames the sorted indexes are 14 for the median and 26 for the slow figure (0.9 * 29
    // + 0.5 = 26.6, cut to 26).
    const double median = frames_[(n - 1) / 2];
    const double slow = frames_[std::min(n - 1, static_cast<size_t>(0.9 * static_cast<double>(n - 1) + 0.5))];
    frames_.clear();
    ++windows_;

    if (upTrial_) {
        upTrial_ = false;
        // With keepGain 0.1, 6 ms at the lower scale against 7 ms now goes back down, since 6 <=
        // 6.3.
        if (trialFromMedian_ <= median * (1.0 - s_.keepGain)) {
            // the lower scale still pays: back to it, and check less often
            recheck_ = std::min(recheck_ * 2, s_.maxRecheckWindows);
            lowWindows_ = 0;
            Change(trialFrom_);
            return scale_;
        }
        // it no longer does: stay, and leave drops alone as after a failed trial
        recheck_ = s_.recheckWindows;
        blockedAt_ = scale_;
        blockedUntil_ = windows_ + retry_;
        retry_ = std::min(retry_ * 2, s_.maxRetryWindows);
        return scale_;
    }
    if (trial_) {
        trial_ = false;
        if (median > trialFromMedian_ * (1.0 - s_.keepGain)) {
            // the drop bought too little: back, and leave that drop alone for a while
            blockedAt_ = trialFrom_;
            blockedUntil_ = windows_ + retry_;
            retry_ = std::min(retry_ * 2, s_.maxRetryWindows);
            Change(trialFrom_);
            return scale_;
        }
        retry_ = s_.retryWindows;
        lowWindows_ = 0;  // a new lower scale
    }

    // This stands ahead of the budget test, so a kept lower scale is rechecked even while frames
    // run over budget.
    if (scale_ < s_.maxScale && ++lowWindows_ >= recheck_) {
        upTrial_ = true;
        trialFrom_ = scale_;
        trialFromMedian_ = median;
        Change(s_.maxScale);
        return scale_;
    }
    const double over = std::max(median / s_.medianBudgetMs, slow / s_.slowBudgetMs);
    const bool blocked = windows_ < blockedUntil_ && scale_ <= blockedAt_;
    if (over > 1.0) {
        quiet_ = 0;
        if (blocked || scale_ <= s_.minScale) return scale_;
        // pixels go with the square of the scale
        const float wanted = scale_ * static_cast<float>(std::sqrt(1.0 / over));
        // From scale 1, a 9 ms median against 7 gives over = 1.29 and wanted = 0.88, snapped to
        // 0.9. If wanted rounds back to the current scale, the second term still forces a step
        // down.
        const float to = std::max(s_.minScale, std::min(Snap(wanted), Snap(scale_ - s_.step)));
        trial_ = true;
        trialFrom_ = scale_;
        trialFromMedian_ = median;
        Change(to);
    } else if (over < s_.raiseBelow) {
        if (++quiet_ >= s_.raiseAfter) {
            quiet_ = 0;
            lowWindows_ = 0;
            Change(Snap(scale_ + s_.step));
        }
    } else {
        quiet_ = 0;
    }
    return scale_;
}

}  // namespace eng
