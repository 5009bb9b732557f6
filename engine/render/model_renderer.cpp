/*
 * Loads the model, registers the component with the RenderScene while enabled, and works out node
 * matrices on demand. NodeMatrices pulls the pose from the linked ModelAnimation, or the rest pose
 * without an enabled one, and caches the result for the frame.
 */
#include "engine/render/model_renderer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/model_animation.h"
#include "engine/render/render_scene.h"

PH_REGISTER_COMPONENT_AS(eng::ModelRenderer, "ModelRenderer");

namespace eng {

bool ModelRenderer::SetModel(const std::string& assetPath) {
    model.path = assetPath;
    model.model.reset();
    ++revision_;
    // No frame count matches this value, so the next NodeMatrices call poses the new model even
    // within the same frame.
    posedFrame_ = ~0ull;
    if (assetPath.empty()) return true;
    std::string err;
    model.model = LoadModel(assetPath, err);
    if (!model.model) {
        log::Warn("ModelRenderer on '{}': {}", gameObject().Path(), err);
        return false;
    }
    return true;
}

const std::vector<Mat4>& ModelRenderer::NodeMatrices() {
    const Model* m = loaded();
    if (!m) {
        matrices_.clear();
        return matrices_;
    }
    const uint64_t frame = world().time().frameCount;
    if (posedFrame_ == frame && matrices_.size() == m->nodes.size()) return matrices_;
    posedFrame_ = frame;
    if (pose_.size() != m->nodes.size()) pose_ = m->RestPose();
    if (animation_ && animation_->enabled())
        animation_->Evaluate(pose_);
    else
        pose_ = m->RestPose();
    m->NodeMatrices(pose_, matrices_);
    return matrices_;
}

Mat4 ModelRenderer::NodeWorld(std::string_view node) {
    const Mat4& world = transform().localToWorld();
    const Model* m = loaded();
    if (!m) return world;
    const int i = m->FindNode(node);
    if (i < 0) return world;
    // Node matrices are in model space, so the object's world matrix goes on the left.
    return world * NodeMatrices()[static_cast<size_t>(i)];
}

void ModelRenderer::Awake() {
    // A model read from a scene is already loaded; this covers a path set without one.
    if (!model.model && !model.path.empty()) SetModel(model.path);
}

void ModelRenderer::OnEnable() {
    if (RenderScene* rs = RenderScene::Of(world())) {
        rs->models.Add(this);
        // Joining or leaving changes the static geometry, so its version moves on here and in
        // OnDisable.
        if (isStatic) ++rs->staticVersion;
    }
}

void ModelRenderer::OnDisable() {
    if (RenderScene* rs = RenderScene::Of(world())) {
        rs->models.Remove(this);
        if (isStatic) ++rs->staticVersion;
    }
}

}  // namespace eng
