/*
 * Registers, under kDemoScene, a builder that adds the sample house, a second camera and a HUD to
 * a world. The camera and the HUD meet only through the name "Minimap", which is both the camera's
 * target name and the raw image's texture, so the two must change together. Element places the
 * HUD's panels and Label captions them.
 */
#include "app/demo_scene.h"

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sample_house.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {

namespace {

using eng::Vec2;
using eng::Vec4;

// One value serves as both anchors and the pivot, so the element pins its own point to the same
// point of the parent: anchor {1, 1} with position {-30, -30} puts its top right corner 30 units
// in from the parent's.
eng::GameObject& Element(eng::World& w, const char* name, eng::GameObject& parent, Vec2 anchor, Vec2 pos,
                         Vec2 size) {
    auto& o = w.CreateObject(name, &parent);
    auto& rt = o.AddComponent<eng::ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
}

eng::ui::Text& Label(eng::World& w, eng::GameObject& parent, const char* text, float size,
                     eng::ui::TextAnchor align) {
    auto& o = w.CreateObject("Label", &parent);
    auto& rt = o.AddComponent<eng::ui::RectTransform>();
    // Stretched over the parent, the label follows its size, less 28 across and 12 down: 272 by 98
    // inside the 300 by 110 button.
    rt.anchorMin = {0.f, 0.f};
    rt.anchorMax = {1.f, 1.f};
    rt.sizeDelta = {-28.f, -12.f};
    auto& t = o.AddComponent<eng::ui::Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.raycastTarget = false;
    return t;
}

void BuildDemo(eng::World& w) {
    eng::BuildSampleHouse(w);

    // A second camera straight above the house, drawing into a target the minimap shows.
    auto& mapCam = w.CreateObject("Minimap Camera");
    mapCam.transform().SetPosition({7.f, 24.f, 5.f});
    // The view runs straight down, so a vertical up vector would be parallel to it; z is given as
    // up instead.
    mapCam.transform().LookAt({7.f, 0.f, 5.f}, {0.f, 0.f, 1.f});
    auto& cam = mapCam.AddComponent<eng::Camera>();
    cam.fieldOfView = 32.f;
    cam.targetWidth = 320;
    cam.targetHeight = 240;
    cam.targetName = "Minimap";
    cam.clearColor = {0.25f, 0.35f, 0.25f, 1.f};

    auto& canvas = w.CreateObject("HUD");
    canvas.AddComponent<eng::ui::Canvas>();

    auto& title = Element(w, "Title", canvas, {0.f, 1.f}, {30.f, -30.f}, {620.f, 130.f});
    title.AddComponent<eng::ui::Image>().color = {0.08f, 0.10f, 0.16f, 0.72f};
    Label(w, title, "<b>PRANK HOUSE</b>\n<color=#ffd24a>Level 1</color>  the living room", 40.f,
          eng::ui::TextAnchor::MiddleLeft);

    auto& frame = Element(w, "MinimapFrame", canvas, {1.f, 1.f}, {-30.f, -30.f}, {420.f, 320.f});
    frame.AddComponent<eng::ui::Image>().color = {1.f, 1.f, 1.f, 0.9f};
    // Centred in the 420 by 320 frame, the image leaves a border of 10 and keeps the target's 4:3
    // shape.
    auto& map = Element(w, "Minimap", frame, {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 300.f});
    map.AddComponent<eng::ui::RawImage>().texture = "Minimap";

    auto& hint = Element(w, "Hint", canvas, {0.5f, 0.f}, {0.f, 40.f}, {1100.f, 90.f});
    hint.AddComponent<eng::ui::Image>().color = {0.f, 0.f, 0.f, 0.55f};
    Label(w, hint, "Find the <color=#7fd3ff>water bucket</color>, set the trap, and <b>don't get caught!</b>",
          38.f, eng::ui::TextAnchor::MiddleCenter);

    auto& button = Element(w, "ActionButton", canvas, {1.f, 0.f}, {-40.f, 40.f}, {300.f, 110.f});
    button.AddComponent<eng::ui::Image>().color = {0.95f, 0.55f, 0.15f, 1.f};
    button.AddComponent<eng::ui::Button>();
    Label(w, button, "<b>ACTION</b>", 44.f, eng::ui::TextAnchor::MiddleCenter);
}

}  // namespace

void RegisterDemoScene(eng::World& world) {
    world.scenes().RegisterBuilder(kDemoScene, BuildDemo);
}

}  // namespace app
