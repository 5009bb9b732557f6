/*
 * Draws nothing but tallies what a frame would have cost, by walking each camera over the scene's
 * registered renderers and models. An object seen by two cameras counts twice, and the stats start
 * afresh on each call.
 */
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_renderer.h"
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
        for (ModelRenderer* r : rs->models.items) {
            // Models whose data isn't loaded are skipped, so the counts can rise once it arrives.
            if (!r->loaded() || !(r->gameObject().layer() & c->cullingMask)) continue;
            for (const ModelMesh& m : r->loaded()->meshes)
                stats_.drawCalls += static_cast<int>(m.primitives.size());
            stats_.triangles += r->loaded()->triangles;
        }
    }
    // Outside the camera loop, so particles count once however many cameras there are.
    for (ParticleSystem* p : rs->particles.items) stats_.particles += static_cast<int>(p->particles().size());
}

}  // namespace eng
