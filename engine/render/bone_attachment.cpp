/*
 * Poses an object from one node of a model. Follow multiplies the node's current matrix by the
 * inverse of its rest matrix, then carries the rest-pose point and turn through that move and the
 * body's world matrix. Rest matrices are kept until the body shows a different model.
 */
#include "engine/render/bone_attachment.h"

#include "engine/core/object.h"
#include "engine/render/model.h"
#include "engine/render/model_renderer.h"

PH_REGISTER_COMPONENT_AS(eng::BoneAttachment, "BoneAttachment");

namespace eng {

void BoneAttachment::Awake() {
    if (!body && gameObject().parent()) body = gameObject().parent()->GetComponentInParent<ModelRenderer>();
}

void BoneAttachment::Follow() {
    if (!body) return;
    const Mat4& world = body->transform().localToWorld();
    const Model* m = body->loaded();
    const int node = m ? m->FindNode(bone) : -1;
    // Stays the identity when the node is not found, so the object then keeps to the model's
    // origin plus offset.
    Mat4 move(1.f);  // the bone's move from its rest pose, model space
    Vec3 at = offset;
    if (node >= 0) {
        if (restOf_ != m) {
            m->NodeMatrices(m->RestPose(), rest_);
            restOf_ = m;
        }
        const Mat4& rest = rest_[static_cast<size_t>(node)];
        const std::vector<Mat4>& now = body->NodeMatrices();
        if (static_cast<size_t>(node) < now.size())
            move = now[static_cast<size_t>(node)] * glm::inverse(rest);
        at = Vec3(rest[3]) + offset;
    }
    const Mat4 placed = world * move;
    transform().SetPosition(Vec3(placed * Vec4(at, 1.f)));
    // The turn alone (the body's scale and the model's taken out column by column).
    glm::mat3 turn(placed);
    for (int c = 0; c < 3; ++c) {
        const float len = glm::length(turn[c]);
        // A column of almost no length is left alone, which avoids dividing by zero on a flattened
        // axis.
        if (len > 1e-6f) turn[c] /= len;
    }
    transform().SetRotation(glm::normalize(glm::quat_cast(turn)) * EulerDegrees(rotation));
}

}  // namespace eng
