/*
 * Passes its button's press to the shared fader, with "Scene 2" as target.
 */
#include "game/frontend/main_cam_scene1.h"

#include "game/frontend/scene_fader.h"

namespace game {

void MainCamScene1::OpenScene2Button() {
    FadeToScene(world(), "Scene 2");
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::MainCamScene1, "MainCamScene1");
