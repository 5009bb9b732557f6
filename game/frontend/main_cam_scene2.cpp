/*
 * Passes its button's press to the shared fader, with "Scene 1" as target.
 */
#include "game/frontend/main_cam_scene2.h"

#include "game/frontend/scene_fader.h"

namespace game {

void MainCamScene2::OpenScene1Button() {
    FadeToScene(world(), "Scene 1");
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::MainCamScene2, "MainCamScene2");
