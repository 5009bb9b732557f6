#pragma once
// FootStepAIScript: the footprint guide. A walker with its own NavMeshAgent starts at the player,
// walks to the current level's goal (TargetObjects[Level - 1]) carrying the trail InnerObj, and
// restarts from the player's pose every 20 s after SetTrailFunction (bound to a UI control). The
// first walk, too, starts from where the player stands when SetTrailFunction is called.
// Each restart heads for the goal again (the destination is given anew).
#include <vector>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

class FootStepAIScript : public eng::Component {
public:
    static constexpr double kRestartPeriod = 20.0;

    eng::GameObject* PlayerObj = nullptr;
    eng::NavMeshAgent* Agent = nullptr;
    eng::GameObject* InnerObj = nullptr;
    eng::GameObject* targetObj = nullptr;  // maintained by the code
    std::vector<eng::GameObject*> TargetObjects;

    void Start() override;
    void SetTrailFunction();

    static void Reflect(eng::TypeBuilder<FootStepAIScript>& t) {
        t.Field("PlayerObj", &FootStepAIScript::PlayerObj)
            .Field("Agent", &FootStepAIScript::Agent)
            .Field("InnerObj", &FootStepAIScript::InnerObj)
            .Field("TargetObjects", &FootStepAIScript::TargetObjects)
            .Op("SetTrailFunction", &FootStepAIScript::SetTrailFunction);
    }

private:
    eng::Sequence TimeDelay();
    void PlaceAtPlayer();
    eng::GameObject* CurrentGoal() const;
    void HeadForGoal();
};

}  // namespace game
