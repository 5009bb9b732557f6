#pragma once
// FinalDistanceCheckerToOnLevelCompleteAnimation: once the player is 7.0 or more away from this
// object, switches the level to its final scene (thieves, raw image, instruction and the two
// canvases hidden, FinalLevelCompleteScen shown) and deactivates itself, so it fires once. It
// fires on the first frame it runs if the player is already that far.
#include "engine/core/component.h"

namespace game {

class FinalDistanceCheckerToOnLevelCompleteAnimation : public eng::Component {
public:
    static constexpr float kSwitchDistance = 7.0f;

    eng::GameObject* PlayerTransforms = nullptr;
    float ChkDistanceForTest = 0.f;
    eng::GameObject* theifParent = nullptr;
    eng::GameObject* FinalLevelCompleteScen = nullptr;
    eng::GameObject* CanvasBtn = nullptr;
    eng::GameObject* CanvasPlBTN = nullptr;
    eng::GameObject* RawImage = nullptr;
    eng::GameObject* Instruction = nullptr;

    void Update() override;

    static void Reflect(eng::TypeBuilder<FinalDistanceCheckerToOnLevelCompleteAnimation>& t) {
        using F = FinalDistanceCheckerToOnLevelCompleteAnimation;
        t.Field("PlayerTransforms", &F::PlayerTransforms)
            .Field("theifParent", &F::theifParent)
            .Field("FinalLevelCompleteScen", &F::FinalLevelCompleteScen)
            .Field("CanvasBtn", &F::CanvasBtn)
            .Field("CanvasPlBTN", &F::CanvasPlBTN)
            .Field("RawImage", &F::RawImage)
            .Field("Instruction", &F::Instruction);
    }
};

}  // namespace game
