#pragma once
// Checks a laid-out screen for what a player would see as broken: widgets on top of each other,
// widgets cut by the screen's edge, and text that runs out of its widget.
//
// The rule, applied to what the UI system draws now (screen-space canvases only; world-space
// labels follow the world):
//   A widget is one of
//     control  an object with a Button (locked ones too) or an enabled Slider; its whole
//              subtree belongs to it
//     box      an object with a visible Image (alpha above 0.02) that takes clicks or carries
//              visible text below it (a panel, a counter, a banner, an instruction box), unless
//              it covers the whole screen (that is a backdrop); children are widgets of their own
//     label    a visible non-empty Text that is not inside a control
//   A widget is covered when a backdrop drawn after it hides it: a visible raycast-target Image
//   with an alpha of at least 0.5 covering the whole screen (an open dialog's dim), which is not
//   inside the widget. Covered widgets are not checked: the player can neither see them clearly
//   nor reach them (LayoutOptions::readUnderDialogs names the ones that are checked anyway).
//   Problems, among the widgets not covered:
//     overlap    two widgets whose rects intersect by more than `tolerance` pixels both ways,
//                when neither lies inside the other in the tree; two sibling labels with the
//                same text (a drop shadow) are one label
//     dimmed text  a label over a covered label (text seen through a dialog's dim), unless
//                an image of an alpha of at least 0.9 drawn between them hides the overlap: two
//                texts on top of each other read as one smear, dimmed or not
//     off screen a widget's rect reaching more than `tolerance` pixels past the screen's edge
//     text       (with a measure function) a text's laid-out lines reaching past its widget
//                or the screen by more than `tolerance`
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

enum class WidgetKind { Control, Box, Label };

struct LayoutWidget {
    GameObject* obj = nullptr;
    Rect rect;  // screen pixels
    WidgetKind kind = WidgetKind::Label;
    bool covered = false;
    size_t drawIndex = 0;  // its place among the screen-space elements drawn (back to front)
};

struct LayoutOptions {
    float tolerance = 1.f;
    // The screen rect that a text item's lines cover (see LayoutText of ui_imgui.h); unset: text
    // is not measured.
    std::function<Rect(const DrawItem& text)> measureText;
    // Widgets checked as if no dim covered them (each with its subtree): lines the player reads
    // while a dialog is open, such as a tutorial line typed on under the briefing, must keep
    // clear of the dialog's box or be hidden while it is open.
    std::vector<const GameObject*> readUnderDialogs;
};

// The widgets of the current screen, in draw order.
std::vector<LayoutWidget> LayoutWidgets(const UiSystem& ui);
// One line per problem, naming the objects by path ("Canvas/GamePlay/PickButton"); empty: fine.
std::vector<std::string> CheckLayout(const UiSystem& ui, const LayoutOptions& options = {});
// "Root/Child/Grandchild".
std::string ObjectPath(const GameObject& obj);

}  // namespace eng::ui
