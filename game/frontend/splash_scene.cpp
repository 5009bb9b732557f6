/*
 * Waits out kSplashSeconds in a sequence begun at Start, then takes the same fade a button can
 * trigger early.
 */
#include "game/frontend/splash_scene.h"

#include "game/frontend/scene_fader.h"

namespace game {

void SplashScene::Start() {
    StartSequence("lateStart", lateStart());
}

eng::Sequence SplashScene::lateStart() {
    co_await eng::Seconds(kSplashSeconds);
    OpenScene2Button();
}

void SplashScene::OpenScene2Button() {
    FadeToScene(world(), "MainMenu");
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::SplashScene, "SplashScene");
