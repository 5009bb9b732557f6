#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"

namespace eng {

void NullRenderer::Render(World& world, int, int) {
    stats_ = {};
    RenderScene* rs = RenderScene::Of(world);
    if (!rs) return;
    for (Camera* c : rs->cameras.items) {
        ++stats_.cameras;
        if (c->targetTexture()) ++c->targetTexture()->framesDrawn_;
        for (MeshRenderer* r : rs->renderers.items) {
            if (!(r->gameObject().layer() & c->cullingMask)) continue;
            ++stats_.drawCalls;
            stats_.triangles += static_cast<int>(PrimitiveMesh(r->primitive()).triangleCount());
        }
    }
    for (ParticleSystem* p : rs->particles.items) stats_.particles += static_cast<int>(p->particles().size());
}

}  // namespace eng
