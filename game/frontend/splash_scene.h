#pragma once
// SplashScene: the first scene of a run. Five seconds of scaled time after the scene starts it
// fades to the main menu, without any input (timed sequence lateStart).
#include "engine/core/component.h"

namespace game {

class SplashScene : public eng::Component {
public:
    static constexpr double kSplashSeconds = 5.0;

    // Fades to "MainMenu"; a button may call it to skip the wait.
    void OpenScene2Button();

    void Start() override;

    static void Reflect(eng::TypeBuilder<SplashScene>& t) {
        t.Op("OpenScene2Button", &SplashScene::OpenScene2Button);
    }

private:
    eng::Sequence lateStart();
};

}  // namespace game
