#pragma once
// The scene fader: every scene change of the game except Next and Replay goes through it. It
// fades the screen to black, loads the named scene (a background load of that scene that is
// prepared and held is taken over rather than prepared again), and fades the new scene in.
//
// The fader is one persistent object ("SceneFader": a canvas drawn over every other UI canvas and
// a full-screen black image), created on the first request and kept for the run. Fades run on
// unscaled time, so they also work with the time scale at 0 (a won level). While a fade runs the
// image swallows every click, so a double press cannot start a second change.
//
// Designer fields (code-set; the object is made by code):
//   fadeOutSeconds  seconds from clear to black; default 0.5
//   fadeInSeconds   seconds from black to clear in the new scene; default 0.5
//   color           RGB of the fade; default black
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace eng {
class World;
namespace ui {
class Image;
}
}  // namespace eng

namespace game {

class SceneFader : public eng::Component {
public:
    enum class Phase { Idle, Out, In };

    float fadeOutSeconds = 0.5f;
    float fadeInSeconds = 0.5f;
    eng::Vec3 color{0.f, 0.f, 0.f};

    // Raised when a fade to a scene starts (scene name), before anything else changes.
    eng::Event<const std::string&> fadeStarted;

    // The world's fader, created (persistent) on first use.
    static SceneFader& Of(eng::World& world);

    // Starts fading out to scene `name`. Returns false, logging why, when a change is already on
    // its way (the earlier request wins) or no scene source knows `name`.
    bool FadeTo(const std::string& name);

    Phase phase() const { return phase_; }
    bool fadingOut() const { return phase_ == Phase::Out; }
    // The scene the running fade-out leads to; empty when none runs.
    const std::string& target() const { return target_; }
    // 0 clear .. 1 black, as drawn this frame.
    float alpha() const { return alpha_; }

    void Awake() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<SceneFader>& t) {
        t.Field("fadeOutSeconds", &SceneFader::fadeOutSeconds)
            .Field("fadeInSeconds", &SceneFader::fadeInSeconds)
            .Field("color", &SceneFader::color);
    }

private:
    void SetAlpha(float a);

    Phase phase_ = Phase::Idle;
    std::string target_;
    float alpha_ = 0.f;
    bool loadRequested_ = false;
    eng::ui::Image* image_ = nullptr;
    eng::GameObject* overlay_ = nullptr;
};

// Fades out, then loads scene `name` (see SceneFader). A request while a change is under way is
// ignored.
void FadeToScene(eng::World& world, const std::string& name);

}  // namespace game
