#include "game/frontend/loading_scene.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/scene_fader.h"

namespace game {

void LoadingScene::Start() {
    world().SetTimeScale(1.f);
    if (AdsManager* ads = AdsManager::Instance(world())) ads->RequestLoadingInterstitial();
    StartSequence("LoadScene", LoadScene());
}

eng::Sequence LoadingScene::LoadScene() {
    co_await eng::Seconds(kShowSeconds);
    co_await eng::NextFrame();
    op_ = world().scenes().LoadSceneAsync(NextSceneName);
    // Activation is decided at the end of a frame on this thread, so holding it here is in time.
    op_->allowSceneActivation = false;
    for (;;) {
        if (op_->isDone()) co_return;
        if (op_->failed()) {
            eng::log::Error("loading '{}' failed; back to {}", NextSceneName, kFallbackScene);
            FadeToScene(world(), kFallbackScene);
            co_return;
        }
        // Read once: the worker moves it on between two reads.
        const float progress = op_->progress();
        if (SliderLoading) SliderLoading->SetValue(progress * 100.f / 10.f);
        if (progress >= 0.9f) {
            OpenScene2Button();
            co_return;
        }
        co_await eng::NextFrame();
    }
}

void LoadingScene::OpenScene2Button() {
    FadeToScene(world(), NextSceneName);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::LoadingScene, "LoadingScene");
