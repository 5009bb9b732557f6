/*
 * Looks the registry up among the world's services; callers test for null.
 */
#include "engine/render/render_scene.h"

#include "engine/core/world.h"

namespace eng {

RenderScene* RenderScene::Of(World& w) {
    return w.services().Get<RenderScene>();
}

}  // namespace eng
