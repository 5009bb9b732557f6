#pragma once
// MainCamScene2: a button handler that fades to the scene "Scene 1".
#include "engine/core/component.h"

namespace game {

class MainCamScene2 : public eng::Component {
public:
    void OpenScene1Button();

    static void Reflect(eng::TypeBuilder<MainCamScene2>& t) {
        t.Op("OpenScene1Button", &MainCamScene2::OpenScene1Button);
    }
};

}  // namespace game
