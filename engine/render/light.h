#pragma once
// The scene's light: one directional light (shining along its object's forward) plus ambient,
// distance fog and blob shadows under characters. The first enabled Light is used; with none,
// a default light from above-front is used.
//
// Designer fields:
//   color         RGB 0..1 of the direct light; default warm white
//   intensity     multiplier, >= 0; default 1
//   ambientSky    ambient from above, RGB; default pale blue
//   ambientGround ambient from below, RGB; default warm grey
//   fogColor      RGB; default light grey-blue
//   fogStart / fogEnd  metres from the camera; fog off when fogEnd <= fogStart. Default 25 / 80
//   blobShadows   soft dark discs under characters; default true
#include "engine/core/component.h"

namespace eng {

class Light : public Component {
public:
    Vec3 color{1.f, 0.96f, 0.88f};
    float intensity = 1.f;
    Vec3 ambientSky{0.50f, 0.55f, 0.65f};
    Vec3 ambientGround{0.35f, 0.32f, 0.28f};
    Vec3 fogColor{0.70f, 0.76f, 0.84f};
    float fogStart = 25.f;
    float fogEnd = 80.f;
    bool blobShadows = true;

    // Direction the light travels (unit vector, world).
    Vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Light>& t) {
        t.Field("color", &Light::color)
            .Field("intensity", &Light::intensity)
            .Field("ambientSky", &Light::ambientSky)
            .Field("ambientGround", &Light::ambientGround)
            .Field("fogColor", &Light::fogColor)
            .Field("fogStart", &Light::fogStart)
            .Field("fogEnd", &Light::fogEnd)
            .Field("blobShadows", &Light::blobShadows);
    }
};

}  // namespace eng
