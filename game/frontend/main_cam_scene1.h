#pragma once
// MainCamScene1: a button handler that fades to the scene "Scene 2".
#include "engine/core/component.h"

namespace game {

class MainCamScene1 : public eng::Component {
public:
    void OpenScene2Button();

    static void Reflect(eng::TypeBuilder<MainCamScene1>& t) {
        t.Op("OpenScene2Button", &MainCamScene1::OpenScene2Button);
    }
};

}  // namespace game
