#pragma once
// FadeToMe: registers its object with the scene's ObstructionFader when it first becomes active,
// so what stands between the camera and the object turns transparent. No fields.
#include "engine/core/component.h"

namespace game {

class FadeToMe : public eng::Component {
public:
    ~FadeToMe() override;
    void Start() override;
};

}  // namespace game
