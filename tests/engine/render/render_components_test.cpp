/*
 * Tests the components that feed the renderer, mostly without drawing: what they register in the
 * RenderScene and the state they reach as the world steps. A typical test builds a Scene, sets
 * component fields between BeginBuild and EndBuild so that the components start with them, then
 * steps time and reads the results. Fades and particles are checked against the clock, including
 * time scale 0. The camera, material and image tests check computed values directly, and the
 * furniture test counts the mesh renderers that a single component creates.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/image/image.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/render/screen_fade.h"

namespace eng {
namespace {

// Members are destroyed in reverse order, so the world goes first and its components can still
// take themselves out of the render scene.
struct Scene {
    RenderScene rs;  // outlives the world's objects
    World world;
    Scene() { world.services().Set<RenderScene>(&rs); }
};

TEST(MeshRenderer, RegistersWhileActiveAndCountsStaticChanges) {
    Scene s;
    GameObject& o = s.world.CreateObject("Box");
    auto& r = o.AddComponent<MeshRenderer>();
    EXPECT_EQ(s.rs.renderers.items.size(), 1u);
    // The version counts changes to static geometry, so batches are rebuilt when it moves. It is
    // compared before and after each step, never with a fixed number.
    const uint64_t v0 = s.rs.staticVersion;
    o.SetActive(false);
    EXPECT_TRUE(s.rs.renderers.items.empty());
    EXPECT_EQ(s.rs.staticVersion, v0);  // not static: batches are not touched

    GameObject& wall = s.world.CreateObject("Wall");
    s.world.BeginBuild();
    GameObject& w2 = s.world.CreateObject("Wall2");
    auto& sr = w2.AddComponent<MeshRenderer>();
    // Set before EndBuild, so the renderer is already static when it registers and the version
    // rises.
    sr.isStatic = true;
    sr.mesh = "no such mesh";
    s.world.EndBuild();
    EXPECT_EQ(sr.primitive(), PrimitiveType::Box);  // an unknown mesh draws a box (and is logged)
    EXPECT_GT(s.rs.staticVersion, v0);
    const uint64_t v1 = s.rs.staticVersion;
    s.world.Destroy(w2);
    // Removing a static renderer must raise the version too, or the batches would go on drawing
    // the destroyed wall.
    EXPECT_GT(s.rs.staticVersion, v1);
    EXPECT_TRUE(s.rs.renderers.items.empty());
    (void)wall;
    (void)r;
}

TEST(MeshRenderer, MaterialComesFromTheFieldsAndMissingTexturesDrawPlain) {
    Scene s;
    s.world.BeginBuild();
    GameObject& o = s.world.CreateObject("Thing");
    auto& r = o.AddComponent<MeshRenderer>();
    r.color = {1.f, 0.f, 0.f, 0.5f};
    r.transparent = true;
    r.texture = "does/not/exist.png";
    s.world.EndBuild();
    const auto& m = r.material();
    EXPECT_EQ(m->color(), Vec4(1.f, 0.f, 0.f, 0.5f));
    EXPECT_TRUE(m->transparent());
    // The missing file leaves the texture null, while the colour and transparency above are still
    // applied.
    EXPECT_EQ(m->mainTexture(), nullptr);
}

TEST(Material, MainTextureOffsetByPropertyName) {
    Material m;
    // The revision tells users of baked geometry that the material changed. Scrolling a texture
    // must leave it alone, or an animated offset would force a rebuild each frame; a new colour
    // must raise it.
    const uint64_t rev = m.revision();
    m.SetTextureOffset("_MainTex", {0.6f, 0.f});
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0.6f, 0.f));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0.6f, 0.f));
    m.SetTextureOffset("_BumpMap", {9.f, 9.f});  // other properties are ignored
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0.6f, 0.f));
    EXPECT_EQ(m.GetTextureOffset("_BumpMap"), Vec2(0.f));
    EXPECT_EQ(m.revision(), rev);  // offsets move no baked geometry
    m.SetColor({0.f, 1.f, 0.f, 1.f});
    EXPECT_GT(m.revision(), rev);
}

TEST(Camera, ProjectsLeftHandedWorldToScreenPixels) {
    Scene s;
    GameObject& o = s.world.CreateObject("Cam");
    auto& cam = o.AddComponent<Camera>();
    o.transform().SetPosition({0.f, 0.f, -10.f});  // looking along +Z
    // The origin lies straight ahead of the camera, so it lands in the middle of the 200 by 100
    // screen, at (100, 50). The z returned is the distance along the view direction in world
    // units, here 10, not a depth-buffer value.
    const Vec3 centre = cam.WorldToScreenPoint({0.f, 0.f, 0.f}, 200.f, 100.f);
    EXPECT_NEAR(centre.x, 100.f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);
    const Vec3 right = cam.WorldToScreenPoint({1.f, 0.f, 0.f}, 200.f, 100.f);
    EXPECT_GT(right.x, 100.f);  // +X is to the right
    const Vec3 up = cam.WorldToScreenPoint({0.f, 1.f, 0.f}, 200.f, 100.f);
    EXPECT_LT(up.y, 50.f);  // +Y is up, screen y grows downwards
    // The point lies 10 units behind the camera. Its x and y mean nothing then, so callers have to
    // look at the sign of z first.
    EXPECT_LT(cam.WorldToScreenPoint({0.f, 0.f, -20.f}, 200.f, 100.f).z, 0.f);  // behind
    o.transform().SetEulerAngles({0.f, 90.f, 0.f});                             // now looking along +X
    EXPECT_NEAR(o.transform().forward().x, 1.f, 1e-5f);
    // The point is given relative to the camera, 5 units along its new forward axis, so it must
    // come out centred at depth 5.
    const Vec3 ahead = cam.WorldToScreenPoint(o.transform().position() + Vec3(5.f, 0.f, 0.f), 200.f, 100.f);
    EXPECT_NEAR(ahead.x, 100.f, 1e-3f);
    EXPECT_NEAR(ahead.z, 5.f, 1e-4f);
}

TEST(Camera, MainPrefersTheTaggedScreenCamera) {
    Scene s;
    auto& a = s.world.CreateObject("A").AddComponent<Camera>();
    a.depth = 5.f;
    auto& b = s.world.CreateObject("B").AddComponent<Camera>();
    b.depth = 1.f;
    EXPECT_EQ(Camera::Main(s.world), &a);
    b.gameObject().SetTag("MainCamera");
    // The tag beats depth: b wins with depth 1 against 5.
    EXPECT_EQ(Camera::Main(s.world), &b);
    b.SetTargetTexture(RenderTarget::Make(32, 32));  // draws off screen: not the main camera
    EXPECT_EQ(Camera::Main(s.world), &a);
    a.SetEnabled(false);
    // Nothing is left to choose: a is disabled, and b, though tagged, still draws off screen.
    // Callers must therefore expect null.
    EXPECT_EQ(Camera::Main(s.world), nullptr);
}

TEST(ParticleSystem, SplashBurstsFallsAndDies) {
    Scene s;
    s.world.BeginBuild();
    auto& ps = s.world.CreateObject("Splash").AddComponent<ParticleSystem>();
    ps.preset = "Splash";
    s.world.EndBuild();
    // The burst is already there after EndBuild, before any frame has run.
    EXPECT_EQ(static_cast<int>(ps.particles().size()), ps.burst);
    s.world.StepFrames(6);
    // The velocities are summed because single drops may differ; after six frames the splash as a
    // whole must still be rising.
    float vy = 0.f;
    for (const auto& p : ps.particles()) vy += p.velocity.y;
    EXPECT_GT(vy, 0.f);  // thrown upwards at first
    s.world.RunFor(3.0);
    EXPECT_FALSE(ps.isEmitting());  // not looping: stops after its duration
    EXPECT_TRUE(ps.particles().empty());
    // Playing again after the effect has died throws a new burst at once, without a step.
    ps.Play();
    EXPECT_FALSE(ps.particles().empty());
}

TEST(ParticleSystem, TheSameEffectFliesTheSameOnEveryRun) {
    // Two runs of one scene (the second's objects at other addresses, with something allocated
    // between) throw the same particles; two effects of one scene differ.
    auto run = [](int padding) {
        std::vector<std::unique_ptr<Scene>> keep;
        // The extra scenes stay alive during the run and shift later allocations. Particles seeded
        // from an object's address would then differ between the two runs.
        for (int i = 0; i < padding; ++i) keep.push_back(std::make_unique<Scene>());
        auto s = std::make_unique<Scene>();
        s->world.BeginBuild();
        auto& a = s->world.CreateObject("Room").AddComponent<ParticleSystem>();
        a.preset = "Splash";
        auto& b = s->world.CreateObject("Hall").AddComponent<ParticleSystem>();
        b.preset = "Splash";
        s->world.EndBuild();
        s->world.StepFrames(3);
        // Holds two floats per particle, first for Room and then for Hall. Both use the same
        // preset, so half the list is where the second effect begins, and the two halves can be
        // compared.
        std::vector<float> out;
        for (const ParticleSystem* ps : {&a, &b})
            for (const auto& p : ps->particles()) out.push_back(p.velocity.x), out.push_back(p.lifetime);
        return out;
    };
    const std::vector<float> first = run(0), second = run(3);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    const size_t half = first.size() / 2;
    EXPECT_NE(std::vector<float>(first.begin(), first.begin() + half),
              std::vector<float>(first.begin() + half, first.end()));
}

TEST(ParticleSystem, FootprintsFollowTheWalkAndFreezeWithTime) {
    Scene s;
    s.world.BeginBuild();
    GameObject& walker = s.world.CreateObject("Walker");
    auto& ps = s.world.CreateObject("Trail", &walker).AddComponent<ParticleSystem>();
    ps.preset = "Footprints";
    s.world.EndBuild();
    s.world.StepFrames(30);
    EXPECT_EQ(ps.particles().size(), 1u);  // standing still: one print
    for (int i = 0; i < 60; ++i) {
        // Sixty steps of 0.05 m, with one frame after each so the trail sees a steady walk and not
        // a single jump.
        walker.transform().Translate({0.f, 0.f, 0.05f});  // 3 m in total
        s.world.StepFrames(1);
    }
    const auto& prints = ps.particles();
    ASSERT_GE(prints.size(), 6u);
    EXPECT_LE(prints.size(), 8u);
    for (size_t i = 1; i < prints.size(); ++i) {
        EXPECT_TRUE(prints[i].flat);
        // The walk runs along x = 0, so left and right prints have x of opposite sign and the
        // product of two neighbours is negative. Two prints on the same side would give a positive
        // one.
        EXPECT_LT(prints[i].position.x * prints[i - 1].position.x, 0.f) << "prints alternate feet";
    }
    s.world.SetTimeScale(0.f);
    // Copies the number. The reference above follows the live list, so comparing with it later
    // would compare the list with itself.
    const auto before = prints.size();
    s.world.RunFor(10.0);  // longer than a print lives, but no game time passes
    EXPECT_EQ(ps.particles().size(), before);
    s.world.SetTimeScale(1.f);
    s.world.RunFor(7.0);
    // The old prints have died by now, but the walker standing still may have left a fresh one, as
    // at the start.
    EXPECT_TRUE(ps.particles().size() <= 1u);
}

TEST(ScreenFade, FollowsItsAnimatorOnUnscaledTime) {
    Scene s;
    s.world.BeginBuild();
    GameObject& o = s.world.CreateObject("Fader");
    auto& anim = o.AddComponent<Animator>();
    auto& fade = o.AddComponent<ScreenFade>();
    s.world.EndBuild();
    anim.SetEnabled(false);
    s.world.StepFrames(3);
    EXPECT_EQ(fade.alpha(), 0.f);
    s.world.SetTimeScale(0.f);  // a fade still plays at time scale 0 (level complete)
    anim.SetEnabled(true);
    // Real time still runs at time scale 0. The readings trace a curve of 3 s: 0.5 at 0.75 s, 1 at
    // 1.5 s and 0 again at 3 s.
    s.world.RunFor(0.75);
    EXPECT_NEAR(fade.alpha(), 0.5f, 0.03f);
    s.world.RunFor(0.75);
    EXPECT_NEAR(fade.alpha(), 1.f, 0.03f);
    s.world.RunFor(1.5);
    EXPECT_NEAR(fade.alpha(), 0.f, 0.03f);
    // Switched off and on with no frame between, so the restart can't depend on a step having seen
    // the disabled state.
    anim.SetEnabled(false);
    anim.SetEnabled(true);  // enabling again starts the curve over
    s.world.RunFor(1.5);
    EXPECT_NEAR(fade.alpha(), 1.f, 0.03f);
    // At this point the screen is fully dark. Disabling the animator has to clear it within one
    // frame, or the fade would stay stuck.
    anim.SetEnabled(false);
    s.world.StepFrames(1);
    EXPECT_EQ(fade.alpha(), 0.f);
}

TEST(ScreenFade, Curves) {
    ScreenFade f;
    f.duration = 2.f;
    struct Case {
        const char* curve;
        float t, alpha;
    };
    // With a duration of 2, InOut peaks halfway, at 1 s, while Out and In run over the whole
    // length. Times outside the range take the value at the nearer end: Out at 5 s stays 1, InOut
    // at -1 s stays 0.
    const Case cases[] = {{"InOut", 0.f, 0.f}, {"InOut", 0.5f, 0.5f}, {"InOut", 1.f, 1.f},
                          {"InOut", 2.f, 0.f}, {"InOut", 9.f, 0.f},   {"Out", 1.f, 0.5f},
                          {"Out", 5.f, 1.f},   {"In", 0.f, 1.f},      {"In", 2.f, 0.f},
                          {"InOut", -1.f, 0.f}};
    for (const auto& c : cases) {
        f.curve = c.curve;
        EXPECT_NEAR(f.CurveAt(c.t), c.alpha, 1e-5f) << c.curve << " at " << c.t;
    }
    f.duration = 0.f;  // no division by zero: jumps to the end
    f.curve = "Out";
    EXPECT_EQ(f.CurveAt(0.1f), 1.f);
}

TEST(ImageIo, PngRoundTripAndComparison) {
    Image a;
    a.width = 4;
    a.height = 2;
    // Eight pixels whose red rises in steps of 30, from 0 to 210, while the rest stays constant.
    // Mixed-up pixels or channels would therefore show.
    for (int i = 0; i < 8; ++i) a.rgba.insert(a.rgba.end(), {static_cast<uint8_t>(i * 30), 100, 200, 255});
    const std::string path = ::testing::TempDir() + "/roundtrip.png";
    std::string err;
    ASSERT_TRUE(WritePng(path, a.width, a.height, a.rgba, err)) << err;
    Image b;
    ASSERT_TRUE(ReadPng(path, b, err)) << err;
    // the screenshot reader and the decoder fill the same picture type
    Image decoded;
    ASSERT_TRUE(LoadImageFile(path, decoded, err)) << err;
    EXPECT_EQ(decoded.rgba, b.rgba);
    // Pixel 1 has red 30, green 100, blue 200 and alpha 255, packed with red in the highest byte:
    // 1E, 64, C8, FF.
    EXPECT_EQ(b.Pixel(1, 0), 0x1E64C8FFu);
    const ImageDiff same = CompareImages(a, b);
    EXPECT_TRUE(same.sameSize);
    EXPECT_EQ(same.maxAbs, 0);
    // The first pixel's red goes from 0 to 50, above the threshold of 24, so one pixel of eight
    // counts as different.
    b.rgba[0] += 50;
    const ImageDiff d = CompareImages(a, b, 24);
    EXPECT_EQ(d.maxAbs, 50);
    EXPECT_DOUBLE_EQ(d.fractionOver, 1.0 / 8.0);
    Image c = a;
    // The pixel data stays as it was, so the mismatch has to be found from the dimensions alone.
    c.width = 2;
    EXPECT_FALSE(CompareImages(a, c).sameSize);
    EXPECT_FALSE(ReadPng(::testing::TempDir() + "/missing.png", b, err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(WritePng(path, 0, 0, {}, err));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace eng

#include "engine/render/furniture.h"

namespace eng {
namespace {

TEST(Furniture, BuildsEachKindAsStaticPartsUnderItsObject) {
    const char* kinds[] = {"Sofa", "Table", "Chair", "Bed",    "Shelf",
                           "Oven", "Lamp",  "Plant", "Stairs", "Door"};
    for (const char* k : kinds) {
        Scene s;
        s.world.BeginBuild();
        GameObject& o = s.world.CreateObject("Piece");
        o.transform().SetPosition({5.f, 0.f, 2.f});
        // The kind is set while the world is being built, so the component sees it when it starts
        // and builds its parts then.
        o.AddComponent<Furniture>().kind = k;
        s.world.EndBuild();
        const auto* f = o.GetComponent<Furniture>();
        ASSERT_NE(f->model(), nullptr) << k;
        EXPECT_EQ(f->model()->parent(), &o);
        const auto parts = o.GetComponentsInChildren<MeshRenderer>();
        EXPECT_GE(parts.size(), 3u) << k;
        // The scene holds nothing else that draws, so equal counts mean each part registered once
        // and no renderer was left outside the object.
        EXPECT_EQ(s.rs.renderers.items.size(), parts.size()) << k;
        for (MeshRenderer* r : parts)
            EXPECT_NEAR(r->transform().position().x, 5.f, 2.2f) << k;  // placed by its object
        if (std::string(k) == "Door") {
            // The door's moving part has to be reachable by this path, whose names are therefore
            // part of what other code may rely on.
            EXPECT_NE(o.FindChild("Model/Hinge"), nullptr);
        }
    }
    Scene s;
    // Outside a build the component starts inside AddComponent, before a kind could be assigned.
    auto& bad = s.world.CreateObject("Bad").AddComponent<Furniture>();  // kind empty: logged, nothing built
    EXPECT_EQ(bad.model(), nullptr);
    EXPECT_TRUE(s.rs.renderers.items.empty());
}

}  // namespace
}  // namespace eng
