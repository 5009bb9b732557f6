#pragma once
// GameOverScenScript: the blast ending of levels 2 and 5. At its first start it reads the stored
// level: level 2 plays female "Happy", 0.5 s later male "Pointing", BlastTimer s later male "Fear"
// with the blast, 2 s later FaderFunction; level 5 plays male "Pointing" with female "Happy",
// BlastTimer s later female "Fall", male "Fear" and the blast, 2 s later FaderFunction. Any other
// level: nothing. The play camera shows the reaction (ShowReaction): level 2's male thief from the
// blast on, level 5's female thief from the start. Deactivating the object stops a running sequence;
// reactivating replays nothing.
#include "engine/core/component.h"

namespace game {

class GameOverScenScript : public eng::Component {
public:
    eng::GameObject* TheifMale = nullptr;
    eng::GameObject* TheifFemale = nullptr;
    eng::GameObject* BlastParticle = nullptr;
    eng::GameObject* CanvasBtn = nullptr;
    float BlastTimer = 1.f;  // seconds from the pointing pose to the blast

    void Start() override;

    static void Reflect(eng::TypeBuilder<GameOverScenScript>& t) {
        t.Field("TheifMale", &GameOverScenScript::TheifMale)
            .Field("TheifFemale", &GameOverScenScript::TheifFemale)
            .Field("BlastParticle", &GameOverScenScript::BlastParticle)
            .Field("CanvasBtn", &GameOverScenScript::CanvasBtn)
            .Field("BlastTimer", &GameOverScenScript::BlastTimer);
    }

private:
    eng::Sequence DelayInGameOverScenFunction();
    eng::Sequence DelayInGameOverScenFunctionForHorrorLevel();
};

}  // namespace game
