#pragma once
// Placement of a UI element inside its parent's rectangle.
//
// Designer fields (canvas units; the canvas is `referenceResolution` wide and high when the
// screen has the reference aspect, see canvas.h; y points up):
//   anchorMin, anchorMax  corners of the anchor box as fractions (0..1) of the parent's rect;
//                         equal anchors pin the element to a point, different ones stretch it.
//                         Default (0.5, 0.5): the parent's centre.
//   pivot                 the element's own reference point as fractions of its size; default centre.
//   anchoredPosition      offset of the pivot from the anchor box's pivot point; default (0, 0).
//   sizeDelta             size minus the anchor box's size (with equal anchors: the size itself);
//                         default (100, 100).
// The object's localScale (x, y) scales the computed rect about its pivot, children included.
// An object with a Canvas and no RectTransform covers the whole canvas.
#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace eng::ui {

class Canvas;

// The element's rect for a parent rect (both in the same units). The formula behind every layout.
Rect ComputeRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                 Vec2 sizeDelta);

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.f, 0.f};
    Vec2 sizeDelta{100.f, 100.f};

    // Sets a fixed size keeping the anchors (sizeDelta = size - anchor box size).
    void SetSize(Vec2 size);
    // The rect in its canvas, canvas units (y up). Without a canvas above, the parent chain is
    // laid out in a 1920x1080 reference box.
    Rect canvasRect() const;
    // Current size in canvas units.
    Vec2 size() const { return canvasRect().size(); }

    static void Reflect(TypeBuilder<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta);
    }
};

// The rect of `obj` in canvas units: of its RectTransform, of its canvas when it is one, else of
// its parent (objects without a RectTransform inside a UI tree take their parent's rect).
Rect CanvasRectOf(const GameObject& obj);

}  // namespace eng::ui
