#pragma once
// Draws a glTF model (see model.h) at its object's transform: the model's own node hierarchy,
// materials and textures, skinned meshes skinned on the GPU. The object's transform places the
// model's origin (for people and furniture: the floor under them, the front facing +Z).
//
// Designer fields:
//   model         asset path of a .glb file, relative to the assets folder ("models/sofa.glb");
//                 a missing or broken model is an error of the scene file. Default "": nothing drawn
//   color         RGBA multiplied into every material of the model; default white
//   isStatic      never moves after the scene starts: merged with the other static geometry of the
//                 same material into few draw calls (as MeshRenderer's isStatic). Moving one still
//                 works but rebuilds the batches. Animated models should not be static. Default false
//   shadowRadius  metres; > 0 draws a soft contact shadow of that radius on the floor under the
//                 object's origin (people, props that move). Default 0
//
// The pose of an animated model comes from a ModelAnimation on the same object; without one the
// model shows its rest pose.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/model.h"

namespace eng {

class ModelAnimation;

class ModelRenderer : public Component {
public:
    ModelRef model;
    Vec4 color{1.f};
    bool isStatic = false;
    float shadowRadius = 0.f;

    // The model drawn; null when none is set or it failed to load.
    const Model* loaded() const { return model.model.get(); }
    // Names the model to draw by asset path and loads it (false and a logged warning when it
    // cannot be read: nothing is drawn then).
    bool SetModel(const std::string& assetPath);

    // Model-space matrices of the model's nodes in the current pose (the animation's, else the
    // rest pose); worked out at most once per frame, when something asks (the renderer).
    const std::vector<Mat4>& NodeMatrices();
    // World matrix of the node named `node` in the current pose; the object's own when the model
    // has no such node.
    Mat4 NodeWorld(std::string_view node);

    // Bumped when the model or the colour of a static renderer changes so batches notice.
    uint64_t revision() const { return revision_; }
    void Touch() { ++revision_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<ModelRenderer>& t) {
        t.Field("model", &ModelRenderer::model)
            .Field("color", &ModelRenderer::color)
            .Field("isStatic", &ModelRenderer::isStatic)
            .Field("shadowRadius", &ModelRenderer::shadowRadius);
    }

private:
    friend class ModelAnimation;
    ModelAnimation* animation_ = nullptr;
    std::vector<NodePose> pose_;
    std::vector<Mat4> matrices_;
    uint64_t posedFrame_ = ~0ull;
    uint64_t revision_ = 1;
};

}  // namespace eng
