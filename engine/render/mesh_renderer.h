#pragma once
// Draws a primitive mesh with a material at its object's transform.
//
// Designer fields:
//   mesh         primitive name: "Box", "Plane", "Sphere", "Capsule", "Cylinder", "Quad"; default "Box"
//   color        RGBA 0..1; default white
//   texture      image file (relative to the assets folder, or absolute); empty: none
//   transparent  alpha-blended; default false
//   unlit        ignores the light; default false
//   isStatic     never moves after the scene starts: batched with other static geometry of its
//                material into few draw calls. Moving a static renderer still works (its batch is
//                rebuilt) but costs a rebuild. Default false.
//   uvTile       > 0: texture coordinates from world position, one texture repeat per `uvTile`
//                metres, projected along the face's main axis (floors, walls); 0: the mesh's own
//                coordinates. Default 0
// A material set by code (SetMaterial) replaces the one made from the fields.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/paths.h"  // AssetPath: where relative texture paths are read from
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshRenderer : public Component {
public:
    std::string mesh = "Box";
    Vec4 color{1.f};
    std::string texture;
    bool transparent = false;
    bool unlit = false;
    bool isStatic = false;
    float uvTile = 0.f;

    // The material, made from the fields on first use (the first frame drawn, or a call here):
    // set the fields before. Shared: changing it changes every renderer that uses it.
    const std::shared_ptr<Material>& material();
    void SetMaterial(std::shared_ptr<Material> m);
    PrimitiveType primitive() const { return primitive_; }
    void SetPrimitive(PrimitiveType p) {
        primitive_ = p;
        mesh = PrimitiveName(p);
    }

    // Bumped when a static renderer's look or mesh changes so batches notice.
    uint64_t revision() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<MeshRenderer>& t) {
        t.Field("mesh", &MeshRenderer::mesh)
            .Field("color", &MeshRenderer::color)
            .Field("texture", &MeshRenderer::texture)
            .Field("transparent", &MeshRenderer::transparent)
            .Field("unlit", &MeshRenderer::unlit)
            .Field("isStatic", &MeshRenderer::isStatic)
            .Field("uvTile", &MeshRenderer::uvTile);
    }

private:
    std::shared_ptr<Material> material_;
    PrimitiveType primitive_ = PrimitiveType::Box;
    uint64_t localRevision_ = 1;
};

}  // namespace eng
