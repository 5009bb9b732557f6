#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/face_camera.h"
#include "ui_fixture.h"

namespace {

using WorldLabel = UiFixture;

TEST_F(WorldLabel, WorldSpaceCanvasIsDrawnAtItsProjectedPlaceAndTurnsToTheCamera) {
    // Camera at the origin looking down -Z (GL convention of glm::lookAt), 90 degree field of view.
    const eng::Mat4 view = glm::lookAt(eng::Vec3(0, 0, 0), eng::Vec3(0, 0, -1), eng::Vec3(0, 1, 0));
    const eng::Mat4 proj = glm::perspective(glm::radians(90.f), 1920.f / 1080.f, 0.1f, 100.f);
    ui.SetCamera(view, proj);

    auto& prompt = world.CreateObject("PickPrompt");
    prompt.transform().SetPosition({0, 0, -5});
    prompt.transform().SetLocalScale({0.01f, 0.01f, 0.01f});  // one canvas unit = 1 cm
    auto& canvas = prompt.AddComponent<eng::ui::Canvas>();
    canvas.worldSpace = true;
    prompt.AddComponent<eng::ui::RectTransform>().sizeDelta = {200, 50};
    auto& face = prompt.AddComponent<eng::ui::FaceCamera>();
    (void)face;
    auto& label = prompt.AddComponent<eng::ui::Text>();
    label.text = "Pick the Cup";

    Frame();
    // Its forward axis now points at the camera.
    EXPECT_NEAR(glm::dot(prompt.transform().forward(), eng::Vec3(0, 0, 1)), 1.f, 1e-4);

    const auto list = ui.BuildDrawList();
    const auto items = list.Of(label);
    ASSERT_EQ(items.size(), 1u);
    // Centred on screen; 2 m wide at 5 m with a 90 degree vertical view: 2 / (2 * 5) of 1080 px.
    EXPECT_NEAR(items[0]->rect.center().x, 960.f, 0.5f);
    EXPECT_NEAR(items[0]->rect.center().y, 540.f, 0.5f);
    EXPECT_NEAR(items[0]->rect.width(), 2.f / 10.f * 1080.f, 0.5f);
    EXPECT_NEAR(items[0]->fontPixels, 32.f * 0.01f / 10.f * 1080.f, 0.05f);

    // Behind the camera: not drawn, not clickable.
    prompt.transform().SetPosition({0, 0, 5});
    EXPECT_TRUE(ui.BuildDrawList().Of(label).empty());
}

}  // namespace
