/*
 * Fills a world with a furnished house, its garden, a sun and a camera, creating objects one after
 * another from fixed coordinates. Furniture, walls and people hang under one house object left at
 * the origin, so positions given to its direct children read as world positions; the sun and the
 * camera have no parent. The options only add characters, particles and camera motion; the rooms
 * stay the same. The scene manager gets the same build as a named builder.
 */
#include "engine/render/sample_house.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/demo_driver.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_animation.h"
#include "engine/render/model_renderer.h"
#include "engine/render/models.h"
#include "engine/render/particle_system.h"

namespace eng {

namespace {

using models::Place;

// `pose` serves as both the Animator's default bool and the clip entry for it, so the two stay in
// step; a null or empty pose sets neither. `model` is a bare file name: thief_male_a becomes
// models/people/thief_male_a.glb.
GameObject& Person(World& w, GameObject* parent, const std::string& name, const Vec3& pos, float yaw,
                   const char* pose, const char* model) {
    GameObject& o = w.CreateObject(name, parent);
    o.transform().SetLocalPose(pos, EulerDegrees({0.f, yaw, 0.f}));
    auto& a = o.AddComponent<Animator>();
    if (pose && *pose) a.defaultBools.push_back(pose);
    auto& r = o.AddComponent<ModelRenderer>();
    r.model.path = std::string("models/people/") + model + ".glb";
    r.shadowRadius = 0.32f;
    auto& anim = o.AddComponent<ModelAnimation>();
    anim.walkPace = 1.1f;
    if (pose && *pose) anim.clips = {{pose, pose, true, false, 1.f}};
    return o;
}

}  // namespace

void BuildSampleHouse(World& w, const SampleHouseOptions& opts) {
    // Keep it unmoved: the camera and the sun are not its children and would not follow.
    GameObject& house = w.CreateObject("House");

    // Light: a warm low sun through the open roof; fog far away.
    GameObject& sun = w.CreateObject("Sun");
    sun.transform().SetRotation(EulerDegrees({52.f, -35.f, 0.f}));
    auto& light = sun.AddComponent<Light>();
    light.fogStart = 30.f;
    light.fogEnd = 90.f;

    // Grounds around the house.
    GameObject& lawn = models::Part(w, house, "Lawn", "Box", {7.f, -0.06f, 5.f}, {60.f, 0.1f, 50.f},
                                    {0.40f, 0.58f, 0.30f, 1.f});
    (void)lawn;
    // The path's top is at -0.005 + 0.01 = 0.005 and the lawn's at -0.06 + 0.05 = -0.01, so the
    // two surfaces never share a plane and flicker.
    models::Part(w, house, "Path", "Box", {3.5f, -0.005f, -3.f}, {1.4f, 0.02f, 6.f},
                 {0.75f, 0.70f, 0.62f, 1.f});

    // Floors: living room (wood), kitchen (tiles), bedroom (carpet), hall (wood).
    models::Floor(w, &house, {3.5f, 0.f, 3.f}, {7.f, 6.f}, "wood", "LivingFloor");
    // The four floors tile x 0..14 and z 0..10, with seams at x = 7 and z = 6 where the inner
    // walls stand.
    models::Floor(w, &house, {10.5f, 0.f, 3.f}, {7.f, 6.f}, "tiles", "KitchenFloor");
    models::Floor(w, &house, {3.5f, 0.f, 8.f}, {7.f, 4.f}, "carpet", "BedroomFloor");
    models::Floor(w, &house, {10.5f, 0.f, 8.f}, {7.f, 4.f}, "wood", "HallFloor");

    // Walls: outer shell with the front door gap, inner walls with door gaps.
    const Vec4 outer{0.86f, 0.80f, 0.70f, 1.f};
    const Vec4 living{0.93f, 0.86f, 0.72f, 1.f};
    const Vec4 kitchen{0.78f, 0.88f, 0.84f, 1.f};
    const float H = 2.7f;
    // The numbers after the colour are the gap's distance from the wall's start, its width and its
    // height, with zeros where there is no gap. At 2.7 * 0.45 = 1.215 this wall is low enough for
    // the front camera to look over.
    models::Wall(w, &house, {0.f, 0.f, 0.f}, {14.f, 0.f, 0.f}, H * 0.45f, 0.2f, outer, 3.5f, 1.0f, 2.2f,
                 "WallFront");
    models::Wall(w, &house, {0.f, 0.f, 10.f}, {14.f, 0.f, 10.f}, H, 0.2f, outer, 0.f, 0.f, 0.f, "WallBack");
    models::Wall(w, &house, {0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, H, 0.2f, living, 0.f, 0.f, 0.f, "WallLeft");
    models::Wall(w, &house, {14.f, 0.f, 0.f}, {14.f, 0.f, 10.f}, H, 0.2f, kitchen, 0.f, 0.f, 0.f,
                 "WallRight");
    models::Wall(w, &house, {7.f, 0.f, 0.f}, {7.f, 0.f, 6.f}, H, 0.15f, living, 3.f, 1.0f, 2.15f,
                 "WallLivingKitchen");
    models::Wall(w, &house, {0.f, 0.f, 6.f}, {7.f, 0.f, 6.f}, H, 0.15f, Vec4(0.80f, 0.84f, 0.93f, 1.f), 5.5f,
                 1.0f, 2.15f, "WallBedroom");
    models::Wall(w, &house, {7.f, 0.f, 6.f}, {14.f, 0.f, 6.f}, H, 0.15f, kitchen, 1.5f, 1.0f, 2.15f,
                 "WallHall");
    models::Wall(w, &house, {7.f, 0.f, 6.f}, {7.f, 0.f, 10.f}, H, 0.15f, Vec4(0.80f, 0.84f, 0.93f, 1.f), 0.f,
                 0.f, 0.f, "WallBedHall");

    // Doors in their gaps, some open.
    GameObject& d1 =
        models::DoorWithFrame(w, {{7.f, 0.f, 3.f}, 90.f, &house}, 0.95f, 2.1f, {}, "DoorKitchen");
    // Turning the hinge child leaves the door object itself in line with the wall. The lookup
    // relies on DoorWithFrame naming that child Hinge.
    d1.FindChild("Hinge")->transform().SetLocalRotation(EulerDegrees({0.f, -70.f, 0.f}));
    // A door stands at its wall's start plus the gap distance: here 0 + 5.5, and for the hall 7 +
    // 1.5 = 8.5. Move a gap and its door must follow.
    GameObject& d2 = models::DoorWithFrame(w, {{5.5f, 0.f, 6.f}, 0.f, &house}, 0.95f, 2.1f,
                                           {0.85f, 0.85f, 0.82f, 1.f}, "DoorBedroom");
    d2.FindChild("Hinge")->transform().SetLocalRotation(EulerDegrees({0.f, 25.f, 0.f}));
    models::DoorWithFrame(w, {{8.5f, 0.f, 6.f}, 0.f, &house}, 0.95f, 2.1f, {}, "DoorHall");
    models::DoorWithFrame(w, {{3.5f, 0.f, 0.f}, 0.f, &house}, 1.0f, 2.15f, {0.55f, 0.15f, 0.12f, 1.f},
                          "FrontDoor")
        .FindChild("Hinge")
        ->transform()
        .SetLocalRotation(EulerDegrees({0.f, -100.f, 0.f}));

    // Living room.
    models::Rug(w, {{3.2f, 0.f, 3.1f}, 0.f, &house}, {3.2f, 2.2f}, {0.70f, 0.32f, 0.28f, 1.f});
    models::Sofa(w, {{3.2f, 0.f, 5.3f}, 180.f, &house}, {0.30f, 0.42f, 0.62f, 1.f});
    models::Table(w, {{3.2f, 0.f, 3.2f}, 0.f, &house}, {0.55f, 0.37f, 0.22f, 1.f}, "CoffeeTable")
        .transform()
        .SetLocalScale({0.8f, 0.6f, 0.8f});
    models::Shelf(w, {{0.35f, 0.f, 1.6f}, 90.f, &house});
    models::Lamp(w, {{0.6f, 0.f, 5.3f}, 0.f, &house});
    models::Plant(w, {{6.4f, 0.f, 0.6f}, 0.f, &house});
    // a television on a low cabinet against the left wall, facing the sofa corner
    GameObject& tv = w.CreateObject("TV", &house);
    tv.transform().SetLocalPose({0.4f, 0.f, 4.2f}, EulerDegrees({0.f, 90.f, 0.f}));
    // The parent's yaw of 90 degrees turns local X along the wall, so the 1.6 width runs in Z and
    // the 0.45 depth covers x 0.175 to 0.625.
    models::Part(w, tv, "Cabinet", "Box", {0.f, 0.25f, 0.f}, {1.6f, 0.5f, 0.45f}, {0.35f, 0.25f, 0.18f, 1.f});
    models::Part(w, tv, "Screen", "Box", {0.f, 0.95f, 0.f}, {1.2f, 0.7f, 0.06f}, {0.05f, 0.05f, 0.07f, 1.f});

    // Kitchen.
    models::Oven(w, {{12.9f, 0.f, 0.45f}, 0.f, &house});
    for (int i = 0; i < 3; ++i) {
        GameObject& c = w.CreateObject("Counter", &house);
        // The step equals the worktop's width, so the tops at x = 10.5, 11.12 and 11.74 meet edge
        // to edge, while the 0.6 wide cupboards leave 0.02 seams.
        c.transform().SetLocalPosition({8.f + 0.62f * static_cast<float>(i) + 2.5f, 0.f, 0.4f});
        models::Part(w, c, "Cupboard", "Box", {0.f, 0.43f, 0.f}, {0.6f, 0.86f, 0.58f},
                     {0.95f, 0.93f, 0.88f, 1.f});
        models::Part(w, c, "Worktop", "Box", {0.f, 0.885f, 0.f}, {0.62f, 0.05f, 0.62f},
                     {0.30f, 0.30f, 0.32f, 1.f});
        models::Part(w, c, "Handle", "Box", {0.f, 0.74f, 0.3f}, {0.3f, 0.03f, 0.03f},
                     {0.7f, 0.7f, 0.72f, 1.f});
    }
    models::Table(w, {{10.5f, 0.f, 3.4f}, 0.f, &house}, {0.80f, 0.66f, 0.46f, 1.f}, "DiningTable");
    models::Chair(w, {{9.9f, 0.f, 2.7f}, 0.f, &house});
    models::Chair(w, {{11.1f, 0.f, 2.7f}, 0.f, &house});
    models::Chair(w, {{9.9f, 0.f, 4.1f}, 180.f, &house});
    models::Chair(w, {{11.1f, 0.f, 4.1f}, 180.f, &house});
    models::Part(w, house, "Fridge", "Box", {13.5f, 0.95f, 2.5f}, {0.7f, 1.9f, 0.7f},
                 {0.88f, 0.90f, 0.93f, 1.f});
    models::Part(w, house, "Vase", "Cylinder", {10.5f, 0.86f, 3.4f}, {0.14f, 0.1f, 0.14f},
                 {0.25f, 0.45f, 0.75f, 1.f});

    // Bedroom.
    models::Bed(w, {{2.2f, 0.f, 8.9f}, 180.f, &house}, {0.85f, 0.55f, 0.30f, 1.f});
    models::Shelf(w, {{5.5f, 0.f, 9.7f}, 180.f, &house}, {0.75f, 0.72f, 0.68f, 1.f});
    models::Part(w, house, "Nightstand", "Box", {0.55f, 0.25f, 9.5f}, {0.45f, 0.5f, 0.4f},
                 {0.55f, 0.40f, 0.26f, 1.f});

    // Hall with stairs to the upper floor.
    models::Stairs(w, {{13.3f, 0.f, 6.3f}, 0.f, &house}, 12, 0.2f, 0.28f, 1.1f);
    models::Plant(w, {{7.6f, 0.f, 9.4f}, 0.f, &house});

    // People.
    if (opts.characters) {
        Person(w, &house, "Resident", {4.6f, 0.f, 2.6f}, -120.f, "PhTlk", "thief_female_b");
        GameObject& thief = Person(w, &house, "Thief", {8.5f, 0.f, 4.8f}, 0.f, "", "thief_male_a");
        auto& walk = thief.AddComponent<DemoDriver>();
        // Corners of a rectangle around the dining table: the chairs stand within x 9.9 to 11.1
        // and z 2.7 to 4.1, well inside it.
        walk.path = {{8.2f, 0.f, 4.9f}, {12.6f, 0.f, 4.9f}, {12.6f, 0.f, 1.8f}, {8.2f, 0.f, 1.8f}};
        walk.speed = 1.3f;
        if (opts.particles) {
            // Parented to the thief so that it moves with him; it therefore needs both options.
            GameObject& trail = w.CreateObject("Footprints", &thief);
            trail.AddComponent<ParticleSystem>().preset = "Footprints";
        }
        Person(w, &house, "Thief2", {10.f, 0.f, 8.3f}, 200.f, "Pointing", "thief_female_a");
    }
    if (opts.particles) {
        GameObject& splash = w.CreateObject("Splash", &house);
        splash.transform().SetLocalPosition({1.8f, 0.05f, 1.4f});
        auto& ps = splash.AddComponent<ParticleSystem>();
        ps.preset = "Splash";
        ps.loop = true;
        ps.rate = 40.f;
        // Relative to the splash at 0.05, so the puddle's centre is at 0.05 - 0.045 = 0.005, just
        // over the floor.
        models::Part(w, splash, "Puddle", "Cylinder", {0.f, -0.045f, 0.f}, {0.9f, 0.004f, 0.7f},
                     {0.45f, 0.65f, 0.95f, 1.f}, false);
    }

    // Garden: trees, hedges and a fence along the front.
    const Vec3 trees[] = {{-3.5f, 0.f, -2.5f}, {-4.5f, 0.f, 6.f}, {17.5f, 0.f, -1.5f}, {18.5f, 0.f, 7.5f},
                          {10.5f, 0.f, -5.5f}, {-2.f, 0.f, 13.f}, {15.f, 0.f, 13.5f}};
    for (size_t i = 0; i < sizeof trees / sizeof trees[0]; ++i) {
        GameObject& t = w.CreateObject("Tree", &house);
        t.transform().SetLocalPosition(trees[i]);
        // Cycles through the sizes 0.85, 0.95 and 1.05. Offsets are scaled along with the parts,
        // so trunk and crowns keep fitting together.
        const float k = 0.85f + 0.1f * static_cast<float>(i % 3);
        models::Part(w, t, "Trunk", "Cylinder", {0.f, 1.f * k, 0.f}, Vec3(0.3f, 1.f, 0.3f) * k,
                     {0.45f, 0.30f, 0.18f, 1.f});
        models::Part(w, t, "Crown", "Sphere", {0.f, 2.6f * k, 0.f}, Vec3(2.2f, 2.0f, 2.2f) * k,
                     {0.26f, 0.52f, 0.22f, 1.f});
        models::Part(w, t, "Crown2", "Sphere", {0.45f * k, 3.3f * k, 0.2f * k}, Vec3(1.4f) * k,
                     {0.32f, 0.60f, 0.26f, 1.f});
    }
    // x is a hedge's left end, and 1.1 is half its length. The first ends at 2.0 and the second
    // starts at 5.6, leaving the path (2.8 to 4.2) open.
    for (float x : {-0.2f, 5.6f, 8.4f, 12.0f}) {
        models::Part(w, house, "Hedge", "Box", {x + 1.1f, 0.4f, -1.0f}, {2.2f, 0.8f, 0.7f},
                     {0.22f, 0.46f, 0.20f, 1.f});
    }
    const Vec4 white{0.97f, 0.97f, 0.95f, 1.f};
    for (float x = -1.f; x <= 15.f; x += 0.4f) {
        // Drops the pickets near 3.0, 3.4, 3.8 and 4.2; those near 2.2 and 4.6 stay.
        if (x > 2.6f && x < 4.4f) continue;  // the gate in front of the path
        models::Part(w, house, "Picket", "Box", {x, 0.45f, -2.2f}, {0.09f, 0.9f, 0.05f}, white);
    }
    for (float y : {0.3f, 0.7f}) {
        // This rail ends at 0.8 + 1.8 = 2.6 and the next starts at 9.7 - 5.3 = 4.4, the limits of
        // the gate test above; change them together.
        models::Part(w, house, "Rail", "Box", {0.8f, y, -2.23f}, {3.6f, 0.07f, 0.03f}, white);
        models::Part(w, house, "Rail", "Box", {9.7f, y, -2.23f}, {10.6f, 0.07f, 0.03f}, white);
    }
    models::Rug(w, {{3.4f, 0.f, 8.4f}, 0.f, &house}, {1.4f, 2.0f}, {0.35f, 0.55f, 0.75f, 1.f}, "BedroomRug");

    // Camera: high over the front garden looking into the roofless house.
    GameObject& cam = w.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({7.f, 9.5f, -7.5f});
    // Has to follow SetPosition, because the direction is taken from where the camera stands.
    cam.transform().LookAt({7.f, 0.f, 4.6f});
    auto& c = cam.AddComponent<Camera>();
    c.fieldOfView = 55.f;
    if (opts.orbitCamera) {
        auto& sway = cam.AddComponent<DemoDriver>();
        // The same point as in LookAt above, so the swaying camera keeps the fixed one's aim.
        sway.lookAt = {7.f, 0.f, 4.6f};
        sway.swayDegrees = 12.f;
        sway.swayPeriod = 24.f;
    }
}

void RegisterSampleHouseScene(World& w, const std::string& name) {
    // Captures nothing, so it can outlive this call, and passes no options, so the scene gets the
    // default ones.
    w.scenes().RegisterBuilder(name, [](World& world) { BuildSampleHouse(world); });
}

}  // namespace eng
