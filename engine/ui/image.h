#pragma once
// A picture (or a plain coloured rect without a sprite).
//
// Designer fields (besides Graphic's color, which tints the picture):
//   sprite         picture file under assets/, e.g. "pictures/lock.png"; empty: a solid rect.
//                  A sprite's name (what the game compares with object names) is the file name
//                  without folders and extension, see SpriteName.
//   type           "Simple" (default) or "Filled"
//   fillMethod     for Filled: "Horizontal" (default), "Vertical" or "Radial360"
//   fillOrigin     Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
//                  Radial360: 0 bottom, 1 right, 2 top, 3 left. Default 0
//   fillClockwise  Radial360 direction, default true
//   fillAmount     0..1, default 1: the drawn part of a Filled image; always clamped to 0..1
//   preserveAspect default false: keep the picture's aspect inside the rect
//   rotation       degrees, default 0: a Simple image turned anticlockwise on the screen about
//                  its rect's centre (an arrow pointing somewhere); clicks still use the rect
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/named_enum.h"

namespace eng::ui {

enum class ImageType : int { Simple = 0, Filled = 1 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 2 };

inline constexpr const char* kImageTypeNames[] = {"Simple", "Filled"};
inline constexpr const char* kFillMethodNames[] = {"Horizontal", "Vertical", "Radial360"};

}  // namespace eng::ui

PH_UI_NAMED_ENUM_CODEC(eng::ui::ImageType, ::eng::ui::kImageTypeNames)
PH_UI_NAMED_ENUM_CODEC(eng::ui::FillMethod, ::eng::ui::kFillMethodNames)

namespace eng::ui {

// "pictures/Lock.png" -> "Lock".
std::string SpriteName(std::string_view sprite);

class Image : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float rotation = 0.f;

    float fillAmount() const;
    // Clamps to 0..1; NaN becomes 0.
    void SetFillAmount(float f);
    std::string spriteName() const { return SpriteName(sprite); }

    static void Reflect(TypeBuilder<Image>& t) {
        t.Base<Graphic>()
            .Field("sprite", &Image::sprite)
            .Field("type", &Image::type)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("fillAmount", &Image::fillAmount_)
            .Field("preserveAspect", &Image::preserveAspect)
            .Field("rotation", &Image::rotation);
    }

private:
    float fillAmount_ = 1.f;
};

}  // namespace eng::ui
