#pragma once
// A world with the input layer and the UI system, built by the engine host as the game's is.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

struct UiFixture : ::testing::Test {
    static eng::HostConfig Parts() {
        eng::HostConfig c;
        c.input = c.ui = true;
        return c;
    }
    eng::Host host{Parts()};
    eng::World& world = host.world();
    eng::input::Input& input = *host.input();
    eng::ui::UiSystem& ui = *host.ui();

    eng::GameObject& Canvas(const char* name = "Canvas", int order = 0) {
        auto& o = world.CreateObject(name);
        o.AddComponent<eng::ui::Canvas>().sortingOrder = order;
        return o;
    }
    // An element with a point anchor at the parent's bottom-left corner: its rect is
    // (pos, pos + size) in canvas units.
    eng::GameObject& Element(const char* name, eng::GameObject& parent, eng::Vec2 pos, eng::Vec2 size) {
        auto& o = world.CreateObject(name, &parent);
        auto& rt = o.AddComponent<eng::ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = eng::Vec2(0.f);
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return o;
    }
    eng::ui::Button& MakeButton(const char* name, eng::GameObject& parent, eng::Vec2 pos,
                                eng::Vec2 size = {200, 100}) {
        auto& o = Element(name, parent, pos, size);
        o.AddComponent<eng::ui::Image>();
        return o.AddComponent<eng::ui::Button>();
    }
    // Screen point (y down) of a canvas point (y up) on the 1920x1080 default screen.
    static eng::Vec2 Screen(eng::Vec2 canvas) { return {canvas.x, 1080.f - canvas.y}; }
    void Frame() { world.StepFrames(1); }
};
