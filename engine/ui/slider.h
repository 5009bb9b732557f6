#pragma once
// A horizontal bar showing `value` between `minValue` and `maxValue` (the loading progress).
// Drawn as its background (the Image on the same object, or a dark bar) and a fill from the left;
// dragging it with the pointer sets the value when interactable.
//
// Designer fields:
//   minValue, maxValue  default 0 and 1
//   value               always kept within [minValue, maxValue] (rounded when wholeNumbers)
//   wholeNumbers        default false
//   interactable        default true (a loading bar sets it false)
//   fillColor           default (0.3, 0.75, 0.3)
//   backgroundColor     used when there is no Image on the object, default (0.15, 0.15, 0.15, 0.8)
#include <functional>

#include "engine/core/component.h"

namespace eng::ui {

class Slider : public Component {
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    bool interactable = true;
    Vec4 fillColor{0.3f, 0.75f, 0.3f, 1.f};
    Vec4 backgroundColor{0.15f, 0.15f, 0.15f, 0.8f};

    float value() const;
    void SetValue(float v);
    // Position of the value between min and max, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    bool IsInteractable() const;
    // Called after the value changed through SetValue or a drag.
    std::function<void(float)> onValueChanged;

    static void Reflect(TypeBuilder<Slider>& t) {
        t.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("value", &Slider::value_)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("interactable", &Slider::interactable)
            .Field("fillColor", &Slider::fillColor)
            .Field("backgroundColor", &Slider::backgroundColor);
    }

private:
    float value_ = 0.f;
};

}  // namespace eng::ui
