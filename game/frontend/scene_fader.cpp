/*
 * Changes scenes behind a full-screen image that covers the old scene and then uncovers the new
 * one. FadeTo records the target and starts the Out phase; Update moves the opacity each frame,
 * asks for the load at full cover and goes through In back to Idle. It runs on unscaled time, so a
 * change of scene also works while the time scale is 0.
 */
#include "game/frontend/scene_fader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {
// Above every canvas of the game's scenes and the persistent reward panels.
constexpr int kFaderSortingOrder = 1000;
}  // namespace

SceneFader& SceneFader::Of(eng::World& world) {
    // An existing fader is reused; it is kept across scene loads because the fade-in has to run in
    // the new scene.
    if (auto* f = world.FindObjectOfType<SceneFader>(true)) return *f;
    eng::GameObject& root = world.CreateObject("SceneFader");
    world.DontDestroyOnLoad(root);
    root.AddComponent<eng::ui::Canvas>().sortingOrder = kFaderSortingOrder;
    return root.AddComponent<SceneFader>();
}

void SceneFader::Awake() {
    eng::GameObject& black = world().CreateObject("Black", &gameObject());
    auto& rect = black.AddComponent<eng::ui::RectTransform>();
    rect.anchorMin = {0.f, 0.f};
    rect.anchorMax = {1.f, 1.f};
    rect.sizeDelta = {0.f, 0.f};
    image_ = &black.AddComponent<eng::ui::Image>();
    overlay_ = &black;
    SetAlpha(0.f);
}

bool SceneFader::FadeTo(const std::string& name) {
    // Only a fade-out blocks a new request; one that arrives during a fade-in at opacity 0.4
    // covers on from 0.4 without a jump.
    if (phase_ == Phase::Out) {
        eng::log::Warn("scene change to '{}' ignored: already fading to '{}'", name, target_);
        return false;
    }
    target_ = name;
    loadRequested_ = false;
    phase_ = Phase::Out;
    fadeStarted.Raise(name);
    SetAlpha(alpha_);
    if (fadeOutSeconds <= 0.f) Update();
    return true;
}

void SceneFader::Update() {
    const float dt = world().time().unscaledDeltaTime;
    if (phase_ == Phase::Out) {
        if (loadRequested_) {
            // The new scene was built at the end of the frame that asked for it.
            phase_ = Phase::In;
            target_.clear();
            return;
        }
        // With fadeOutSeconds = 0.5 a frame of 0.1 s adds 0.2; zero or less covers at once and
        // avoids the division.
        SetAlpha(fadeOutSeconds <= 0.f ? 1.f : alpha_ + dt / fadeOutSeconds);
        if (alpha_ < 1.f) return;
        loadRequested_ = true;
        if (!world().scenes().LoadScene(target_)) {
            eng::log::Error("scene change to '{}' failed; staying in '{}'", target_,
                            world().scenes().activeSceneName());
            // Fading in again uncovers the old scene, which would otherwise stay hidden behind the
            // image.
            phase_ = Phase::In;
            target_.clear();
        }
    } else if (phase_ == Phase::In) {
        const float a = fadeInSeconds <= 0.f ? 0.f : alpha_ - dt / fadeInSeconds;
        // Set before SetAlpha, which hides the overlay only when the phase is Idle.
        if (a <= 0.f) phase_ = Phase::Idle;
        SetAlpha(a);
    }
}

void SceneFader::SetAlpha(float a) {
    alpha_ = std::clamp(a, 0.f, 1.f);
    if (image_) image_->color = {color.x, color.y, color.z, alpha_};
    // Shown (and swallowing clicks) from the first frame of a fade-out to the end of the fade-in.
    if (overlay_) overlay_->SetActive(phase_ != Phase::Idle);
}

void FadeToScene(eng::World& world, const std::string& name) {
    SceneFader::Of(world).FadeTo(name);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::SceneFader, "SceneFader");
