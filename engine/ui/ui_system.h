#pragma once
// The UI system: lays out every canvas for the screen, turns pointer and navigation input into
// clicks, and builds the draw list.
//
// Per frame, at FrameBegin (in the world's Ui slot, after the input system latched the frame):
// the buttons pressed by path (Input::PressOnScreen) are clicked, then the pointer events of the
// frame are handled in order (a click is a pointer down and up on
// the same interactable button), then the navigation actions: NavUp/NavDown/NavLeft/NavRight move
// the selection to the nearest interactable button that way (the first press selects the
// top-left one), Submit clicks it. Pointer input or movement (Input::move not zero) ends
// navigation; movement also drops the selection, and Submit does nothing until the next
// navigation press.
//
// Draw and hit order: canvases by sortingOrder (ties: creation order), inside a canvas the tree
// depth-first, a parent before its children, earlier siblings first. A click goes to the topmost
// widget under the pointer that is a raycast target, is drawn (alpha above 0) and whose canvas
// groups block raycasts; the nearest Button or Slider on it or above it takes the click, if
// interactable. Widgets without either just swallow it.
//
// Screen coordinates are pixels, y down, origin top-left. Headless the screen is 1920x1080,
// so canvas units at the reference resolution equal pixels.
#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/safe_area.h"

namespace eng::input {
class Input;
}

namespace eng::ui {

class Button;
class Canvas;
class InputHint;
class Graphic;
class Slider;

// One element of the UI as drawn this frame (see DrawnElements).
struct DrawnElement {
    GameObject* obj = nullptr;
    Rect screen;        // pixels, y down
    float alpha = 1.f;  // the combined canvas-group alpha (above 0)
    bool blocksRaycasts = true;
    bool worldSpace = false;  // in a world-space canvas
};

class UiSystem : public System {
public:
    // Registers itself as the world's UiSystem service, and as the input layer's UI hit test
    // when an input::Input service is present.
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return screen_; }
    // Screen strips (pixels) that elements with a SafeArea keep free: the ad view reserves the
    // top banner's height here. Negative values count as 0.
    void SetReservedEdges(const Edges& pixels);
    const Edges& reservedEdges() const { return reserved_; }
    // The camera world-space canvases are seen through (the renderer sets it every frame).
    void SetCamera(const Mat4& view, const Mat4& projection);
    bool hasCamera() const { return hasCamera_; }
    Vec3 cameraPosition() const { return cameraPos_; }

    DrawList BuildDrawList() const;
    // Every element drawn now (active, under an enabled canvas, group alpha above 0), in draw
    // order (back to front), with its screen rect: what layout checks look at.
    std::vector<DrawnElement> DrawnElements() const;

    // The topmost widget that takes a click at `screenPoint` (a raycast-target Graphic, or a
    // Slider, which draws itself), or nullptr.
    const Component* Raycast(Vec2 screenPoint) const;
    // The button or slider that a click at `screenPoint` reaches (interactable or not), or nullptr.
    Button* ButtonAt(Vec2 screenPoint) const;
    Slider* SliderAt(Vec2 screenPoint) const;
    // True when a click there lands on the UI (the input layer then keeps it from the game).
    bool IsOverUi(Vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }
    // The screen rect of `obj` as drawn; false when it is not drawn (inactive, alpha 0, no canvas).
    bool ScreenRectOf(const GameObject& obj, Rect& out) const;
    // Whether a click at the centre of `b` would press it now: drawn, interactable and the topmost
    // widget there (a dialog's dim over it keeps it from being pressed). Keys that press buttons
    // from game code ask it, as the badges' own shortcuts do.
    bool CanPress(const Button& b) const;
    // Queues a click at the centre of `obj`'s screen rect on `input` (delivered next frame).
    // False when the object is not drawn.
    bool ClickObject(input::Input& input, const GameObject& obj) const;

    // Gamepad / keyboard navigation.
    Button* selected() const { return selected_; }
    // A selection made by code (a dialog's default button) is shown and pressed by Submit, as
    // after a navigation press; nullptr clears it.
    void Select(Button* b) {
        selected_ = b;
        navigating_ = b != nullptr;
    }
    // True after navigation input, false again after pointer input: the selection frame shows then.
    bool navigating() const { return navigating_; }
    // The button the pointer holds down, or nullptr.
    Button* pressed() const { return pressed_; }

    // Buttons pressed by an action (InputHint registers itself while enabled).
    void AddShortcut(InputHint& h);
    void RemoveShortcut(InputHint& h);

    void FrameBegin(World& w) override;
    void ObjectDestroyed(World& w, GameObject& obj) override;

private:
    struct Node;
    void Collect(std::vector<Node>& out) const;
    std::vector<Button*> NavigableButtons(const std::vector<Node>& nodes) const;
    void Navigate(Vec2 dir);
    void HandlePointer(input::Input& in);
    void HandleShortcuts(input::Input& in);

    World& world_;
    input::Input* hookedInput_ = nullptr;
    Vec2 screen_{1920.f, 1080.f};
    Edges reserved_;
    Mat4 view_{1.f};
    Mat4 proj_{1.f};
    Vec3 cameraPos_{0.f};
    bool hasCamera_ = false;
    Button* selected_ = nullptr;
    Button* pressed_ = nullptr;
    Slider* dragging_ = nullptr;
    bool navigating_ = false;
    std::vector<InputHint*> shortcuts_;
};

}  // namespace eng::ui
