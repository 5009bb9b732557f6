#pragma once
// LoadingScene: the loading screen (scene "Load"). It sets the time scale to 1 (a won level
// leaves 0), asks the ad manager for its loading interstitial, and loads NextSceneName in the
// background behind the slider, with the activation held back; the screen keeps drawing while
// the level is prepared on a worker. When the load reports 0.9 (prepared, waiting for activation)
// it fades to NextSceneName, once; the fader's load takes over the prepared scene.
//
// Timed sequence LoadScene (scaled time): 1 s, one frame, then the background load starts and is
// polled once a frame: the slider gets progress x 10 (0..9, so its range should be 0..9).
// A load that fails (a broken scene file) is logged and leads back to the main menu instead of
// leaving the player on a loading screen that never ends.
//
// Designer fields:
//   NextSceneName  the scene to load (the level scene)
//   SliderLoading  the progress bar; may be unset
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/slider.h"

namespace eng {
class AsyncOperation;
}

namespace game {

class LoadingScene : public eng::Component {
public:
    static constexpr double kShowSeconds = 1.0;
    // Where a failed load leads.
    static constexpr const char* kFallbackScene = "MainMenu";

    std::string NextSceneName;
    eng::ui::Slider* SliderLoading = nullptr;

    // Fades to NextSceneName.
    void OpenScene2Button();

    // The background load, once started (for the screen and tests).
    const std::shared_ptr<eng::AsyncOperation>& operation() const { return op_; }

    void Start() override;

    static void Reflect(eng::TypeBuilder<LoadingScene>& t) {
        t.Field("NextSceneName", &LoadingScene::NextSceneName)
            .Field("SliderLoading", &LoadingScene::SliderLoading)
            .Op("OpenScene2Button", &LoadingScene::OpenScene2Button);
    }

private:
    eng::Sequence LoadScene();

    std::shared_ptr<eng::AsyncOperation> op_;
};

}  // namespace game
