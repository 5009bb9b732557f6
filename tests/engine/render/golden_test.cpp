#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_animation.h"
#include "engine/render/model_renderer.h"
#include "engine/render/models.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/render/room.h"
#include "engine/render/screen_fade.h"
#include "gl_fixture.h"

namespace eng {
namespace {

using test::GlFixture;

const char* kGolden = "tests/engine/render/golden/small_room.png";

struct SmallRoom {
    RenderScene rs;
    World world;
    Camera* cam = nullptr;
    explicit SmallRoom(int w, int h) {
        world.services().Set<RenderScene>(&rs);
        world.BeginBuild();
        GameObject& sun = world.CreateObject("Sun");
        sun.transform().SetRotation(EulerDegrees({50.f, -30.f, 0.f}));
        sun.AddComponent<Light>();
        models::Floor(world, nullptr, {0.f, 0.f, 0.f}, {6.f, 5.f}, "wood");
        models::Wall(world, nullptr, {-3.f, 0.f, 2.5f}, {3.f, 0.f, 2.5f}, 2.6f, 0.15f, {}, 4.5f, 1.0f);
        models::Wall(world, nullptr, {-3.f, 0.f, -2.5f}, {-3.f, 0.f, 2.5f}, 2.6f, 0.15f,
                     {0.8f, 0.85f, 0.95f, 1.f});
        models::DoorWithFrame(world, {{1.5f, 0.f, 2.5f}, 0.f, nullptr}, 0.9f, 2.1f);
        models::Sofa(world, {{-1.2f, 0.f, 1.6f}, 180.f, nullptr});
        models::Table(world, {{1.f, 0.f, 0.f}, 20.f, nullptr});
        models::Chair(world, {{1.f, 0.f, -0.7f}, 0.f, nullptr});
        models::Shelf(world, {{-2.75f, 0.f, -1.f}, 90.f, nullptr});
        GameObject& thief = world.CreateObject("Thief");
        thief.transform().SetLocalPose({-0.3f, 0.f, -0.3f}, EulerDegrees({0.f, 200.f, 0.f}));
        thief.AddComponent<Animator>().defaultBools = {"Pointing"};
        thief.AddComponent<ModelRenderer>().model.path = test::PersonModel("thief_female_a");
        thief.AddComponent<ModelAnimation>().clips = {{"Pointing", "Pointing", false, false, 1.f}};
        GameObject& c = world.CreateObject("Camera");
        c.transform().SetPosition({0.5f, 3.2f, -5.2f});
        c.transform().LookAt({-0.2f, 0.7f, 0.6f});
        cam = &c.AddComponent<Camera>();
        cam->SetTargetTexture(RenderTarget::Make(w, h));
        world.EndBuild();
    }
};

TEST_F(GlFixture, SmallRoomMatchesTheGoldenImage) {
    SmallRoom room(320, 180);
    room.world.StepFrames(10);
    renderer->Render(room.world, 64, 64);
    Image got;
    got.width = 320;
    got.height = 180;
    got.rgba = renderer->ReadTarget(*room.cam->targetTexture());
    ASSERT_EQ(got.rgba.size(), 320u * 180u * 4u);
    EXPECT_GE(renderer->stats().staticBatches, 1);
    // the wooden floor and everything untextured, per 4-m floor cell
    EXPECT_LE(renderer->stats().staticBatches, 8);

    const char* update = std::getenv("PH_UPDATE_GOLDEN");
    if ((update && *update == '1') || !std::filesystem::exists(kGolden)) {
        std::string err;
        ASSERT_TRUE(WritePng(kGolden, got.width, got.height, got.rgba, err)) << err;
        if (!(update && *update == '1'))
            FAIL() << "no golden image: wrote " << kGolden << "; look at it and commit it";
        return;
    }
    Image want;
    std::string err;
    ASSERT_TRUE(ReadPng(kGolden, want, err)) << err;
    const ImageDiff d = CompareImages(got, want, 40);
    // llvmpipe is exact for one binary; other builds and Mesa versions differ by a little at edges.
    if (!(d.sameSize && d.meanAbs <= 3.0 && d.fractionOver <= 0.02)) {
        const std::string out = ::testing::TempDir() + "/small_room_actual.png";
        WritePng(out, got.width, got.height, got.rgba, err);
        ADD_FAILURE() << "differs from " << kGolden << ": mean " << d.meanAbs << ", "
                      << d.fractionOver * 100.0
                      << "% of pixels off by more than 40; this run's image: " << out;
    }
}

// A camera's staticReach leaves out the static cells beyond it (and those out of its view), never
// what is wider than a cell: a near box, a far box and a long wall, seen with and without a reach.
TEST_F(GlFixture, StaticReachLeavesOutFarCellsButNotWalls) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    GameObject& root = world.CreateObject("Room");
    models::Part(world, root, "Near", "Box", {0.f, 0.5f, 3.f}, Vec3(1.f), {0.9f, 0.2f, 0.2f, 1.f});
    models::Part(world, root, "Far", "Box", {0.f, 0.5f, 30.f}, Vec3(1.f), {0.2f, 0.9f, 0.2f, 1.f});
    models::Part(world, root, "Wall", "Box", {0.f, 1.f, 40.f}, {30.f, 2.f, 0.2f}, {0.2f, 0.2f, 0.9f, 1.f});
    models::Part(world, root, "Behind", "Box", {0.f, 0.5f, -6.f}, Vec3(1.f), {0.9f, 0.9f, 0.2f, 1.f});
    GameObject& c = world.CreateObject("Camera");
    c.transform().SetPosition({0.f, 1.f, 0.f});
    auto& cam = c.AddComponent<Camera>();
    cam.SetTargetTexture(RenderTarget::Make(64, 64));
    world.EndBuild();
    world.StepFrames(1);
    renderer->Render(world, 64, 64);
    const int all = renderer->stats().triangles;
    EXPECT_EQ(all, 3 * 12);  // near, far and the wall; the box behind the camera is left out
    cam.staticReach = 10.f;
    renderer->Render(world, 64, 64);
    EXPECT_EQ(renderer->stats().triangles, 2 * 12);  // the far box goes, the wall stays
}

// Rooms leave out what stands in a room the camera cannot see: from room A, a box in room C
// behind A's solid north wall is not drawn (static or moving), a box in room B seen through the
// doorway in A's east wall is, and so is the wall itself; without rooms everything in view is.
TEST_F(GlFixture, ARoomBehindAWallIsLeftOutAndOneSeenThroughADoorwayIsNot) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    GameObject& house = world.CreateObject("House");
    auto room = [&](const char* name, Vec3 centre, Vec4 walls, std::vector<Vec3> doorways) {
        GameObject& o = world.CreateObject(name, &house);
        o.transform().SetLocalPosition(centre);
        Room& r = o.AddComponent<Room>();
        r.size = {4.f, 3.f, 4.f};
        r.walls = walls;
        r.doorways = std::move(doorways);
        return &o;
    };
    GameObject* a = room("A", {2.f, 0.f, 2.f}, {1.f, 1.f, 1.f, 1.f}, {{2.f, 1.5f, 2.5f}});
    GameObject* b = room("B", {6.f, 0.f, 2.f}, {1.f, 1.f, 1.f, 0.f}, {});
    GameObject* c = room("C", {2.f, 0.f, 6.f}, {1.f, 0.f, 1.f, 1.f}, {});
    const Vec4 red{0.9f, 0.1f, 0.1f, 1.f}, blue{0.1f, 0.1f, 0.9f, 1.f};
    models::Part(world, *a, "Wall", "Box", {0.f, 1.5f, 2.f}, {4.f, 3.f, 0.2f}, {0.8f, 0.8f, 0.7f, 1.f});
    models::Part(world, *b, "InB", "Box", {0.f, 0.5f, 1.f}, Vec3(0.6f), red);
    models::Part(world, *c, "InC", "Box", {0.5f, 0.5f, 0.f}, Vec3(0.6f), blue);
    GameObject& moving = world.CreateObject("MovingInC", c);
    moving.transform().SetLocalPosition({-0.5f, 1.5f, 0.f});
    moving.AddComponent<MeshRenderer>().color = blue;
    GameObject& cam = world.CreateObject("Camera");
    cam.transform().SetPosition({0.5f, 1.5f, 0.5f});
    cam.transform().LookAt({4.f, 1.f, 4.f});
    auto& camera = cam.AddComponent<Camera>();
    camera.clearColor = {0.f, 0.f, 0.f, 1.f};
    camera.SetTargetTexture(RenderTarget::Make(128, 72));
    world.EndBuild();
    world.StepFrames(1);
    // pixels strong in one channel (0 red, 2 blue) and weak in the other two
    auto count = [&](size_t channel) {
        const auto px = renderer->ReadTarget(*camera.targetTexture());
        size_t n = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            n += px[i + channel] > 120 && px[i + (channel + 1) % 3] < 80 && px[i + (channel + 2) % 3] < 80;
        return n;
    };
    renderer->Render(world, 64, 64);
    EXPECT_EQ(renderer->stats().roomsSeen, 2);       // A and B
    EXPECT_EQ(renderer->stats().triangles, 2 * 12);  // the wall and the box in B
    EXPECT_GT(count(0), 20u);                        // B's red box through the doorway
    // Without rooms the blue boxes are sent too (and the wall hides them).
    for (GameObject* r : {a, b, c}) r->GetComponent<Room>()->SetEnabled(false);
    world.StepFrames(1);
    renderer->Render(world, 64, 64);
    EXPECT_EQ(renderer->stats().roomsSeen, 0);
    EXPECT_EQ(renderer->stats().triangles, 4 * 12);
    EXPECT_GT(count(0), 20u);
    EXPECT_EQ(count(2), 0u);
}

// Under a resolution scale the screen cameras draw a smaller picture that covers the whole screen
// (stretched, not in a corner), and back at 1 the screen is drawn at its own size again.
TEST_F(GlFixture, ScaledSceneCoversTheWholeScreen) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    GameObject& root = world.CreateObject("Room");
    // a red box in the middle of a blue background
    models::Part(world, root, "Box", "Box", {0.f, 0.f, 4.f}, Vec3(2.f), {0.9f, 0.1f, 0.1f, 1.f});
    GameObject& c = world.CreateObject("Camera");
    auto& cam = c.AddComponent<Camera>();
    cam.clearColor = {0.1f, 0.2f, 0.9f, 1.f};
    world.EndBuild();
    world.StepFrames(1);
    World blank;  // no RenderScene: drawing it clears the screen to black
    auto draw = [&](float scale) {
        renderer->Render(blank, 64, 64);
        renderer->SetResolutionScale(scale);
        renderer->Render(world, 64, 64);
        Image im;
        im.width = im.height = 64;
        im.rgba = renderer->ReadScreen(64, 64);
        return im;
    };
    const Image full = draw(1.f);
    const Image half = draw(0.5f);
    EXPECT_FLOAT_EQ(renderer->resolutionScale(), 0.5f);
    auto px = [](const Image& im, int x, int y) { return &im.rgba[(static_cast<size_t>(y) * 64 + x) * 4]; };
    for (const Image* im : {&full, &half}) {
        EXPECT_GT(px(*im, 32, 32)[0], 150) << "the box in the middle";
        EXPECT_LT(px(*im, 32, 32)[2], 100);
        for (auto [x, y] : {std::pair{1, 1}, {62, 1}, {1, 62}, {62, 62}})
            EXPECT_GT(px(*im, x, y)[2], 150) << "the background in every corner " << x << "," << y;
    }
    const ImageDiff d = CompareImages(half, full, 80);
    EXPECT_LE(d.fractionOver, 0.1) << "only the box's edges differ";
    // each pixel of the half-size picture covers exactly a 2 x 2 block of the screen
    int unlike = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (!std::equal(px(half, x, y), px(half, x, y) + 3, px(half, x & ~1, y & ~1))) ++unlike;
    EXPECT_EQ(unlike, 0) << "pixels unlike the top left of their 2 x 2 block";
    const Image again = draw(1.f);
    EXPECT_EQ(again.rgba, full.rgba);
    // drawn in two halves as the window does (its UI is built between them): the same picture
    renderer->Render(blank, 64, 64);
    renderer->SetResolutionScale(0.5f);
    renderer->DrawScene(world, 64, 64);
    renderer->FinishScene(world, 64, 64);
    EXPECT_EQ(renderer->ReadScreen(64, 64), half.rgba) << "the scaled picture stretched by FinishScene";
    // out-of-range scales are held to 0.25..1
    renderer->SetResolutionScale(0.f);
    EXPECT_FLOAT_EQ(renderer->resolutionScale(), 0.25f);
    renderer->SetResolutionScale(3.f);
    EXPECT_FLOAT_EQ(renderer->resolutionScale(), 1.f);
}

// A scene veil (a UI's full-screen dimming rect drawn by the renderer) darkens the scene alike at
// full size and over a scaled picture, for the one FinishScene it was set for.
TEST_F(GlFixture, SceneVeilDarkensTheSceneAtEveryScale) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    GameObject& c = world.CreateObject("Camera");
    auto& cam = c.AddComponent<Camera>();
    cam.clearColor = {0.2f, 0.8f, 0.6f, 1.f};
    world.EndBuild();
    world.StepFrames(1);
    auto draw = [&](float scale, float veil) {
        renderer->SetResolutionScale(scale);
        renderer->DrawScene(world, 64, 64);
        renderer->SetSceneVeil(veil);
        renderer->FinishScene(world, 64, 64);
        return renderer->ReadScreen(64, 64);
    };
    for (float scale : {1.f, 0.5f}) {
        const auto plain = draw(scale, 0.f);
        const auto veiled = draw(scale, 0.6f);
        const auto after = draw(scale, 0.f);
        for (size_t ch = 0; ch < 3; ++ch) {
            const int want = static_cast<int>(std::lround(plain[ch] * 0.4));
            EXPECT_NEAR(veiled[ch], want, 2) << "scale " << scale << ", channel " << ch;
            EXPECT_NEAR(veiled[(64 * 64 - 1) * 4 + ch], want, 2) << "the far corner, scale " << scale;
        }
        EXPECT_EQ(after, plain) << "the veil holds for one frame, scale " << scale;
    }
    renderer->SetResolutionScale(1.f);
}

// Fog covers what lies past its start and nothing nearer: a box before the start keeps its colour,
// one past the end takes the fog's, and a floor running from under the camera to past the end is
// its own colour near the camera and the fog's far away (the fog amount is exact per pixel on a
// face that spans the fog's whole range, not interpolated from its far corners).
TEST_F(GlFixture, FogCoversWhatLiesPastItsStartOnly) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    GameObject& sun = world.CreateObject("Sun");
    Light& light = sun.AddComponent<Light>();
    light.intensity = 0.f;  // plain colours: ambient white from every side
    light.ambientSky = light.ambientGround = Vec3(1.f);
    light.fogColor = {0.f, 1.f, 0.f};
    light.fogStart = 10.f;
    light.fogEnd = 20.f;
    GameObject& root = world.CreateObject("Things");
    models::Part(world, root, "Near", "Box", {-1.2f, 0.4f, 4.f}, Vec3(0.8f), {1.f, 0.f, 0.f, 1.f});
    models::Part(world, root, "Far", "Box", {0.f, 3.f, 40.f}, Vec3(8.f), {1.f, 0.f, 0.f, 1.f});
    models::Part(world, root, "Floor", "Box", {0.f, -1.05f, 13.f}, {6.f, 0.1f, 24.f}, {0.f, 0.f, 1.f, 1.f});
    GameObject& c = world.CreateObject("Camera");
    c.transform().SetPosition({0.f, 1.f, 0.f});
    c.transform().LookAt({0.f, 0.f, 10.f});
    auto& cam = c.AddComponent<Camera>();
    cam.clearColor = {0.f, 0.f, 0.f, 1.f};
    cam.SetTargetTexture(RenderTarget::Make(64, 64));
    world.EndBuild();
    world.StepFrames(1);
    renderer->Render(world, 64, 64);
    const auto px = renderer->ReadTarget(*cam.targetTexture());
    ASSERT_EQ(px.size(), 64u * 64u * 4u);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4]; };
    // rows run top to bottom; one channel strong, the other two weak
    auto count = [&](size_t channel, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint8_t* p = at(x, y);
                n += p[channel] > 200 && p[(channel + 1) % 3] < 40 && p[(channel + 2) % 3] < 40;
            }
        return n;
    };
    EXPECT_GT(count(0, 0, 64), 20) << "the near box, unfogged";
    EXPECT_GT(count(1, 0, 40), 40) << "the far box and the far floor, wholly fogged";
    // The floor's nearest rows lie 2-4 m away, well before the fog: not a trace of it there.
    int fogged = 0;
    for (int y = 58; y < 64; ++y)
        for (int x = 0; x < 64; ++x) fogged += at(x, y)[2] < 250 || at(x, y)[1] > 2;
    EXPECT_EQ(fogged, 0) << "the near floor, unfogged";
}

TEST_F(GlFixture, StaticGeometryIsBatchedAndMovingItRebuildsTheBatch) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    GameObject& root = world.CreateObject("Boxes");
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 40; ++i)
        boxes.push_back(
            &models::Part(world, root, "Box", "Box",
                          {static_cast<float>(i % 8) - 3.5f, 0.f, static_cast<float>(i / 8) * 1.5f},
                          Vec3(0.6f), {0.1f * static_cast<float>(i % 10), 0.5f, 0.8f, 1.f}));
    GameObject& c = world.CreateObject("Camera");
    c.transform().SetPosition({0.f, 6.f, -6.f});
    c.transform().LookAt({0.f, 0.f, 3.f});
    auto& cam = c.AddComponent<Camera>();
    cam.clearColor = {0.f, 0.f, 0.f, 1.f};
    cam.SetTargetTexture(RenderTarget::Make(96, 64));
    world.EndBuild();
    world.StepFrames(1);
    renderer->Render(world, 64, 64);
    // forty colours, one batch per 4-m floor cell they stand in (x -3.5..3.5, z 0..6: four), all
    // four of one look and so drawn in one call
    EXPECT_EQ(renderer->stats().staticBatches, 4);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    const auto before = renderer->ReadTarget(*cam.targetTexture());
    for (GameObject* b : boxes) b->transform().Translate({0.f, 100.f, 0.f});  // all out of view
    world.StepFrames(1);
    renderer->Render(world, 64, 64);
    const auto after = renderer->ReadTarget(*cam.targetTexture());
    ASSERT_EQ(before.size(), after.size());
    size_t litBefore = 0, litAfter = 0;
    for (size_t i = 0; i < before.size(); i += 4) {
        litBefore += before[i + 2] > 20;
        litAfter += after[i + 2] > 20;
    }
    EXPECT_GT(litBefore, 200u);
    EXPECT_EQ(litAfter, 0u);
}

TEST_F(GlFixture, SecondCameraFillsItsTargetAndFadeCoversTheScreen) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    models::Part(world, world.CreateObject("Root"), "Ball", "Sphere", {0.f, 0.f, 0.f}, Vec3(2.f),
                 {1.f, 0.2f, 0.2f, 1.f}, false);
    GameObject& main = world.CreateObject("Main");
    main.transform().SetPosition({0.f, 0.f, -5.f});
    auto& screenCam = main.AddComponent<Camera>();
    screenCam.clearColor = {0.f, 0.f, 1.f, 1.f};
    GameObject& second = world.CreateObject("Second");
    second.transform().SetPosition({0.f, 5.f, 0.f});
    second.transform().LookAt({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    auto& cam2 = second.AddComponent<Camera>();
    cam2.targetWidth = 32;
    cam2.targetHeight = 32;
    GameObject& fader = world.CreateObject("Fader");
    auto& fade = fader.AddComponent<ScreenFade>();
    world.EndBuild();
    ASSERT_NE(cam2.targetTexture(), nullptr);  // made from targetWidth/targetHeight

    world.StepFrames(1);
    renderer->Render(world, 64, 64);
    EXPECT_EQ(renderer->stats().cameras, 2);
    EXPECT_NE(cam2.targetTexture()->textureHandle(), 0u);
    EXPECT_EQ(cam2.targetTexture()->framesDrawn(), 1u);
    const auto target = renderer->ReadTarget(*cam2.targetTexture());
    const size_t mid = (16 * 32 + 16) * 4;
    EXPECT_GT(target[mid], 120);  // the red ball seen from above
    const auto screen = renderer->ReadScreen(64, 64);
    EXPECT_GT(screen[(32 * 64 + 32) * 4], 120);  // and from the front
    EXPECT_GT(screen[2], 200);                   // blue sky in the corner

    fade.color = {0.f, 0.f, 0.f};
    fade.SetAlpha(1.f);  // no animator: driven by hand
    renderer->Render(world, 64, 64);
    const auto black = renderer->ReadScreen(64, 64);
    for (size_t i = 0; i < black.size(); i += 4)
        ASSERT_LT(black[i] + black[i + 1] + black[i + 2], 3) << "pixel " << i / 4;
}

// A named target (one shown through widgets) is drawn only in frames after a widget showed it: a
// hidden second view costs no drawing, and it is drawn again as soon as it is shown.
TEST_F(GlFixture, ANamedTargetIsDrawnOnlyWhileAWidgetShowsIt) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    world.CreateObject("Main").AddComponent<Camera>();
    auto& cam = world.CreateObject("Second").AddComponent<Camera>();
    cam.targetWidth = 16;
    cam.targetHeight = 16;
    cam.targetName = "View";
    world.EndBuild();
    RenderTarget& t = *cam.targetTexture();
    const struct {
        bool shown;
        uint64_t drawnAfter;
    } frames[] = {{false, 0}, {false, 0}, {true, 1}, {true, 2}, {false, 2}, {true, 3}};
    for (const auto& f : frames) {
        if (f.shown) t.MarkShown();
        renderer->Render(world, 32, 32);
        EXPECT_EQ(t.framesDrawn(), f.drawnAfter);
    }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Not a check: draws the player playing every clip side by side into pose_sheet.png in the test
// temp folder, for a person to look at (run with --gtest_also_run_disabled_tests
// --gtest_filter=*PoseSheet*).
TEST_F(GlFixture, DISABLED_PoseSheet) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    world.CreateObject("Sun").AddComponent<Light>().transform().SetRotation(EulerDegrees({45.f, -30.f, 0.f}));
    models::Floor(world, nullptr, {0.f, 0.f, 0.f}, {16.f, 6.f}, "tiles");
    std::string err;
    const auto model = LoadModel(test::PersonModel("player"), err);
    ASSERT_TRUE(model) << err;
    std::vector<ModelAnimation*> anims;
    const int n = static_cast<int>(model->clips.size());
    for (int i = 0; i < n; ++i) {
        GameObject& o = world.CreateObject(model->clips[static_cast<size_t>(i)].name);
        o.transform().SetLocalPose({(static_cast<float>(i % 7) - 3.f) * 1.9f, 0.f, (i / 7) * -2.6f + 1.2f},
                                   EulerDegrees({0.f, 160.f, 0.f}));
        o.AddComponent<ModelRenderer>().model.path = model->path;
        anims.push_back(&o.AddComponent<ModelAnimation>());
    }
    GameObject& c = world.CreateObject("Camera");
    c.transform().SetPosition({0.f, 2.6f, -9.5f});
    c.transform().LookAt({0.f, 0.8f, 0.f});
    auto& cam = c.AddComponent<Camera>();
    cam.fieldOfView = 50.f;
    cam.SetTargetTexture(RenderTarget::Make(1280, 720));
    world.EndBuild();
    for (int i = 0; i < n; ++i)
        anims[static_cast<size_t>(i)]->ForceClip(model->clips[static_cast<size_t>(i)].name);
    world.RunFor(1.3);
    renderer->Render(world, 64, 64);
    const std::string out = ::testing::TempDir() + "/pose_sheet.png";
    ASSERT_TRUE(WritePng(out, 1280, 720, renderer->ReadTarget(*cam.targetTexture()), err)) << err;
    std::printf("pose sheet: %s\n", out.c_str());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Not a check: the particle presets 0.3 s after they start, into particle_sheet.png (run as the
// pose sheet).
TEST_F(GlFixture, DISABLED_ParticleSheet) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    world.CreateObject("Sun").AddComponent<Light>().transform().SetRotation(EulerDegrees({45.f, -30.f, 0.f}));
    models::Floor(world, nullptr, {0.f, 0.f, 0.f}, {12.f, 6.f}, "wood");
    const char* presets[] = {"Splash", "Blast"};
    for (int i = 0; i < 2; ++i) {
        GameObject& o = world.CreateObject(presets[i]);
        o.transform().SetPosition({i == 0 ? -2.5f : 2.f, 0.05f, 0.f});
        o.AddComponent<ParticleSystem>().preset = presets[i];
    }
    GameObject& walker = world.CreateObject("Walker");
    walker.AddComponent<ModelRenderer>().model.path = test::PersonModel("player");
    world.CreateObject("Trail", &walker).AddComponent<ParticleSystem>().preset = "Footprints";
    GameObject& c = world.CreateObject("Camera");
    c.transform().SetPosition({0.f, 4.f, -7.f});
    c.transform().LookAt({0.f, 0.5f, 0.f});
    auto& cam = c.AddComponent<Camera>();
    cam.SetTargetTexture(RenderTarget::Make(960, 540));
    world.EndBuild();
    for (int i = 0; i < 18; ++i) {
        walker.transform().SetPosition({-4.f + static_cast<float>(i) * 0.25f, 0.f, -1.5f});
        walker.transform().SetEulerAngles({0.f, 90.f, 0.f});
        world.StepFrames(1);
    }
    renderer->Render(world, 64, 64);
    std::string err;
    const std::string out = ::testing::TempDir() + "/particle_sheet.png";
    ASSERT_TRUE(WritePng(out, 960, 540, renderer->ReadTarget(*cam.targetTexture()), err)) << err;
    std::printf("particle sheet: %s\n", out.c_str());
}

}  // namespace
}  // namespace eng
