#pragma once
// The base of every drawn widget (Image, RawImage, Text).
//
// Designer fields:
//   color         RGBA 0..1, default opaque white; multiplies the picture or is the text colour
//   raycastTarget default true; false: the widget never receives or blocks clicks
#include "engine/core/component.h"

namespace eng::ui {

class Graphic : public Component {
public:
    Vec4 color{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget = true;

    static void Reflect(TypeBuilder<Graphic>& t) {
        t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace eng::ui
