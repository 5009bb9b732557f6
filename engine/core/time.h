#pragma once
#include <cstdint>

namespace eng {

// The frame clock. All game waits, delayed calls and repeating calls run on scaled time;
// `unscaled*` runs on with the time scale at 0 (menus, countdowns that must not freeze).
struct Time {
    float deltaTime = 0.f;               // scaled seconds since the previous frame
    float unscaledDeltaTime = 0.f;       // real (or virtual) seconds since the previous frame
    float timeScale = 1.f;               // 0 freezes scaled time; default 1
    double time = 0.0;                   // scaled seconds since the world started
    double unscaledTime = 0.0;           // unscaled seconds since the world started
    uint64_t frameCount = 0;             // frames begun since the world started
    float fixedDeltaTime = 1.f / 50.f;   // physics step in scaled seconds; default 50 Hz
    float maximumDeltaTime = 1.f / 3.f;  // a longer real frame is clamped to this (a stall, a debugger)
};

}  // namespace eng
