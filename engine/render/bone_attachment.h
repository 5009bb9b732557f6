#pragma once
// Keeps its object on a bone of a posed model, as if it were skinned to that bone: every
// LateUpdate the object's world pose is the bone's move from its rest pose applied to the place
// and turn the object would have with the model in its rest pose. A thing held in a hand swings
// with the hand, tips with it when the arm pours, and hangs upright when the arm hangs.
//
// Designer fields:
//   body      the ModelRenderer whose bone it follows; default the first one in a parent
//   bone      the model's node name ("Hand.R"); a name the model lacks follows the model's origin
//   offset    metres, in the model's space (Y up, Z its front), from the bone's rest position to
//             where the object's pivot sits in the rest pose
//   rotation  Euler degrees: the object's turn in the model's space in the rest pose
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace eng {

class ModelRenderer;
class Model;

class BoneAttachment : public Component {
public:
    ModelRenderer* body = nullptr;
    std::string bone;
    Vec3 offset{0.f};
    Vec3 rotation{0.f};

    // Puts the object where the bone holds it now (LateUpdate does it every frame).
    void Follow();

    void Awake() override;
    void LateUpdate() override { Follow(); }

    static void Reflect(TypeBuilder<BoneAttachment>& t) {
        t.Field("body", &BoneAttachment::body)
            .Field("bone", &BoneAttachment::bone)
            .Field("offset", &BoneAttachment::offset)
            .Field("rotation", &BoneAttachment::rotation);
    }

private:
    const Model* restOf_ = nullptr;  // the model `rest_` was worked out for
    std::vector<Mat4> rest_;         // its nodes' model-space matrices in the rest pose
};

}  // namespace eng
