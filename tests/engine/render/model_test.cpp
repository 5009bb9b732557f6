/*
 * Tests model loading, clip sampling, clip selection and drawing, from raw .glb bytes up to
 * rendered pixels. The loader tests read two fixture files, or edit one in memory through Glb, and
 * inspect the resulting Model. The animation tests build a small world, step it and look at which
 * clip plays and with what weight. The GlFixture tests render such worlds off screen and count
 * batches or pixels. The last group runs the same machinery over the shipped models, so a bad
 * asset fails here as well as bad code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/model_animation.h"
#include "engine/render/model_renderer.h"
#include "engine/render/render_scene.h"
#include "gl_fixture.h"

namespace eng {
namespace {

const std::string kRig = std::string(PH_SOURCE_DIR) + "/tests/engine/render/fixtures/rig.glb";
const std::string kProps = std::string(PH_SOURCE_DIR) + "/tests/engine/render/fixtures/props.glb";

// Binary mode keeps the bytes exact on platforms that translate line endings. A file that can't be
// opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A .glb split into its JSON and binary chunks, to be edited and put back together.
struct Glb {
    nlohmann::json json;
    std::string bin;
    // Expects a well-formed file whose first chunk is JSON and whose second is binary; nothing is
    // checked. The file header takes 12 bytes and each chunk header 8, so the JSON length sits at
    // 12 and its text at 20.
    explicit Glb(const std::string& bytes) {
        uint32_t jsonLen = 0;
        std::memcpy(&jsonLen, bytes.data() + 12, 4);
        json = nlohmann::json::parse(bytes.substr(20, jsonLen));
        // The binary chunk's header follows the JSON directly. With 1000 bytes of JSON it starts
        // at 1020 and its data at 1028.
        const size_t binAt = 20 + jsonLen;
        uint32_t binLen = 0;
        std::memcpy(&binLen, bytes.data() + binAt, 4);
        bin = bytes.substr(binAt + 8, binLen);
    }
    std::string Bytes() const {
        // Chunks must end on a 4-byte boundary, and edits change the JSON's length, so it is
        // padded with spaces, which JSON ignores: 1001 bytes become 1004. The binary part keeps
        // the length it was read with and is not padded here.
        std::string j = json.dump();
        while (j.size() % 4) j.push_back(' ');
        std::string out = "glTF";
        // Copies the value's bytes as they lie in memory, which matches the file's little-endian
        // order on a little-endian host.
        auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        u32(2);
        // The total covers the file header, both chunk headers and both bodies. It is computed
        // after the padding, so 1004 bytes of JSON and 500 of binary give 12 + 8 + 1004 + 8 + 500
        // = 1532.
        u32(static_cast<uint32_t>(12 + 8 + j.size() + 8 + bin.size()));
        u32(static_cast<uint32_t>(j.size()));
        u32(0x4E4F534A);  // JSON
        out += j;
        u32(static_cast<uint32_t>(bin.size()));
        u32(0x004E4942);  // BIN
        out += bin;
        return out;
    }
};

// The node must exist, since the result of FindNode is used as an index unchecked. The pose holds
// one entry per node, in the order of the model's nodes.
Quat NodeRotation(const Model& m, const std::vector<NodePose>& pose, const char* node) {
    return pose[static_cast<size_t>(m.FindNode(node))].rotation;
}

TEST(Model, ReadsTheRigsHierarchySkinAndClips) {
    Model m;
    std::string err;
    ASSERT_TRUE(LoadModelFile(kRig, m, err)) << err;
    const int root = m.FindNode("Root"), top = m.FindNode("Top"), body = m.FindNode("Body");
    // FindNode's results are checked before they are cast to size_t, where a negative value would
    // become a huge index.
    ASSERT_GE(root, 0);
    ASSERT_GE(top, 0);
    ASSERT_GE(body, 0);
    EXPECT_EQ(m.nodes[static_cast<size_t>(top)].parent, root);
    EXPECT_LT(root, top) << "parents come before children";
    ASSERT_EQ(m.skins.size(), 1u);
    EXPECT_EQ(m.nodes[static_cast<size_t>(body)].skin, 0);
    ASSERT_EQ(m.meshes.size(), 1u);
    EXPECT_TRUE(m.meshes[0].primitives[0].skinned);
    EXPECT_EQ(m.triangles, 24);
    // 2 m tall, standing on the origin
    EXPECT_NEAR(m.boundsMin.y, 0.f, 1e-4f);
    EXPECT_NEAR(m.boundsMax.y, 2.f, 1e-4f);
    // display colour of the material (Blender keeps it linear)
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_NEAR(m.materials[0]->color().b, 0.8f, 0.01f);
    ASSERT_NE(m.FindClip("Bend"), nullptr);
    ASSERT_NE(m.FindClip("Twist"), nullptr);
    // Twenty frames at 30 frames a second, about 0.667 s. The sampling tests below build their
    // times on this length.
    EXPECT_NEAR(m.FindClip("Bend")->duration, 20.f / 30.f, 1e-3f);
}

TEST(Model, SamplesClipsLinearlyAndWrapsLoops) {
    Model m;
    std::string err;
    ASSERT_TRUE(LoadModelFile(kRig, m, err)) << err;
    const AnimClip& bend = *m.FindClip("Bend");
    // Starts from a fresh rest pose on each call, because Sample writes into the pose it is given
    // and one reading must not leak into the next. Returns how far the Top node has turned, in
    // degrees.
    auto angleAt = [&](float t, bool loop) {
        std::vector<NodePose> pose = m.RestPose();
        m.Sample(bend, t, loop, pose);
        return glm::degrees(glm::angle(NodeRotation(m, pose, "Top")));
    };
    EXPECT_NEAR(angleAt(0.f, true), 0.f, 0.5f);
    EXPECT_NEAR(angleAt(10.f / 30.f, true), 45.f, 0.5f);
    // Half the time to the peak at frame 10 gives half its angle, 22.5 of 45 degrees.
    EXPECT_NEAR(angleAt(5.f / 30.f, true), 22.5f, 1.f);
    // The time is 1.0 s in a clip of 0.667 s, so the loop lands at 0.333 s, frame 10, the peak
    // again. Without the loop, 5 s is held at the clip's end, where the bend is back at 0 degrees.
    EXPECT_NEAR(angleAt(20.f / 30.f + 10.f / 30.f, true), 45.f, 0.5f) << "a loop wraps around";
    EXPECT_NEAR(angleAt(5.f, false), 0.f, 0.5f) << "a one-shot holds its last key";
}

TEST(Model, StepKeysHoldUntilTheNextKey) {
    // The rig is changed in memory: the JSON alone is edited, so the key times and values in the
    // binary part stay those of the linear clips and the interpolation is the one difference.
    Glb glb(ReadAll(kRig));
    for (auto& a : glb.json["animations"])
        for (auto& s : a["samplers"]) s["interpolation"] = "STEP";
    const std::string bytes = glb.Bytes();
    Model m;
    std::string err;
    ASSERT_TRUE(LoadModelMemory(bytes.data(), bytes.size(), "step", m, err)) << err;
    const AnimClip& bend = *m.FindClip("Bend");
    std::vector<NodePose> pose = m.RestPose();
    // halfway between the key at 0 s (0 degrees) and the next: still the first key's value
    m.Sample(bend, 0.5f / 30.f, true, pose);
    // A straight line from 0 to 45 degrees over ten frames would give 2.25 degrees here, well
    // outside the tolerance, so a loader that ignored the step mode would fail.
    EXPECT_NEAR(glm::degrees(glm::angle(NodeRotation(m, pose, "Top"))), 0.f, 0.5f);
}

TEST(Model, MirrorsGltfAxesIntoOurs) {
    Model m;
    std::string err;
    ASSERT_TRUE(LoadModelFile(kProps, m, err)) << err;
    // Blender's +X is the asset's left; ours is -X
    const int marker = m.FindNode("Marker");
    ASSERT_GE(marker, 0);
    EXPECT_NEAR(m.nodes[static_cast<size_t>(marker)].rest.translation.x, -0.6f, 1e-4f);
    // children of the table hang under it, the lamp one metre above the table's origin
    const int table = m.FindNode("Table"), lamp = m.FindNode("Lamp");
    EXPECT_EQ(m.nodes[static_cast<size_t>(lamp)].parent, table);
    std::vector<Mat4> mats;
    m.NodeMatrices(m.RestPose(), mats);
    // NodeMatrices turns the parent-relative pose into matrices that include the parents. Column 3
    // of a glm matrix is its translation, so this reads the lamp's height in the model's space.
    EXPECT_NEAR(mats[static_cast<size_t>(lamp)][3].y, 1.f, 1e-4f);
    // every triangle still faces outwards: the top face of the table's top winds as the top of
    // the engine's own box does
    float boxSign = 0.f;
    const MeshData& box = PrimitiveMesh(PrimitiveType::Box);
    for (size_t k = 0; k + 2 < box.indices.size(); k += 3) {
        const Vec3 a = box.vertices[box.indices[k]].position, b = box.vertices[box.indices[k + 1]].position,
                   c = box.vertices[box.indices[k + 2]].position;
        // The box reaches from -0.5 to 0.5, so three corners above 0.4 pick out its top face. The
        // sign of the cross product's y records which way the engine winds an upward face, without
        // assuming a convention.
        if (a.y > 0.4f && b.y > 0.4f && c.y > 0.4f) boxSign = glm::cross(b - a, c - a).y;
    }
    ASSERT_NE(boxSign, 0.f);
    bool upFacing = false;
    for (const ModelPrimitive& p :
         m.meshes[static_cast<size_t>(m.nodes[static_cast<size_t>(table)].mesh)].primitives)
        for (size_t k = 0; k + 2 < p.indices.size(); k += 3) {
            const Vec3 a = p.vertices[p.indices[k]].position, b = p.vertices[p.indices[k + 1]].position,
                       c = p.vertices[p.indices[k + 2]].position;
            const Vec3 n = glm::cross(b - a, c - a);
            // The product is positive when both faces wind the same way. One agreeing triangle at
            // this height sets the flag; the others are not compared.
            if (a.y > 0.79f && b.y > 0.79f && c.y > 0.79f) upFacing = upFacing || n.y * boxSign > 0.f;
        }
    EXPECT_TRUE(upFacing);
    // the checker picture is decoded and used by its material
    bool textured = false;
    for (const auto& mat : m.materials)
        if (mat->mainTexture()) {
            textured = true;
            EXPECT_EQ(mat->mainTexture()->width, 4);
            // Four by four pixels with four bytes each, 64 bytes.
            EXPECT_EQ(mat->mainTexture()->pixels.size(), 4u * 4u * 4u);
        }
    EXPECT_TRUE(textured);
}

TEST(Model, RefusesBrokenFilesWithAMessage) {
    const std::string good = ReadAll(kProps);
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        const char* expect;  // a part of the message
    };
    // Wraps an edit into a function that runs later, when the loop below asks for the bytes. Each
    // call parses its own copy, so edits don't pile up. The good bytes are captured by reference
    // and must outlive the table; the edit is captured by value because the parameter is gone by
    // then.
    auto edited = [&](std::function<void(Glb&)> f) {
        return [&good, f] {
            Glb g(good);
            f(g);
            return g.Bytes();
        };
    };
    const Case cases[] = {
        {"empty", [] { return std::string(); }, "model 'x'"},
        {"not glTF", [] { return std::string(64, 'x'); }, "model 'x'"},
        {"cut short", [&] { return good.substr(0, good.size() / 2); }, "model 'x'"},
        {"accessor past its data", edited([](Glb& g) { g.json["accessors"][0]["count"] = 100000; }), "past"},
        {"bad index", edited([](Glb& g) { g.json["meshes"][0]["primitives"][0]["indices"] = 999; }),
         "accessor"},
        {"outside file", edited([](Glb& g) {
             // Replaces the whole image entry, including its link to embedded data, with a path
             // that climbs out of the model's folder. The loader has to refuse it with a message
             // that says so.
             g.json["images"][0] = {{"uri", "../../etc/passwd"}};
         }),
         "outside"},
        {"node cycle", edited([](Glb& g) { g.json["nodes"][0]["children"] = {2}; }), "node"},
        {"bad picture", edited([](Glb& g) {
             // the picture's bytes overwritten: it no longer decodes
             const auto& v = g.json["bufferViews"][g.json["images"][0]["bufferView"].get<int>()];
             // glTF lets a buffer view omit its offset, which then means 0.
             const size_t at = v.value("byteOffset", 0u);
             // Exactly the picture's own bytes are overwritten. Lengths and accessors stay valid,
             // so loading gets as far as decoding the picture before it fails.
             for (size_t k = 0; k < v["byteLength"].get<size_t>(); ++k) g.bin[at + k] = 'z';
         }),
         "image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.bytes();
        Model m;
        std::string err;
        EXPECT_FALSE(LoadModelMemory(bytes.data(), bytes.size(), "x", m, err));
        // Checking a part of the message, and not just the failure, shows that the file was
        // refused for the intended reason.
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        EXPECT_NE(err.find("'x'"), std::string::npos) << "the message names the model: " << err;
    }
}

TEST(Model, CacheLoadsEachPathOnceAndRemembersFailures) {
    // The cache outlives a single test, so it is emptied first; otherwise an earlier test could
    // have loaded the rig already.
    ClearModelCache();
    std::string err;
    auto a = LoadModel(kRig, err);
    auto b = LoadModel(kRig, err);
    ASSERT_TRUE(a) << err;
    // Comparing the pointers shows that the second call handed out the same model instead of
    // loading an equal copy.
    EXPECT_EQ(a.get(), b.get());
    auto missing = LoadModel("models/no-such-model.glb", err);
    EXPECT_FALSE(missing);
    EXPECT_NE(err.find("models/no-such-model.glb"), std::string::npos) << err;
}

// ---- playing clips by the Animator's parameters ---------------------------------------------------

struct Rigged {
    World world;
    GameObject* obj = nullptr;
    Animator* animator = nullptr;
    ModelRenderer* renderer = nullptr;
    ModelAnimation* anim = nullptr;
    // The fields are filled in between BeginBuild and EndBuild, so the components start with their
    // final values. The rig has two clips, Twist and Bend, so idle and walk take one each, run
    // stays empty, and one rule names a clip the rig lacks.
    Rigged() {
        world.BeginBuild();
        obj = &world.CreateObject("Person");
        animator = &obj->AddComponent<Animator>();
        renderer = &obj->AddComponent<ModelRenderer>();
        renderer->model.path = kRig;
        anim = &obj->AddComponent<ModelAnimation>();
        anim->idle = "Twist";
        anim->walk = "Bend";
        anim->run = "";
        anim->clips = {{"Fall", "Bend", false, false, 1.f}, {"Lost", "NoSuchClip", true, false, 1.f}};
        world.EndBuild();
    }
    // Gives an empty string when no clip is playing, so the comparisons below fail readably
    // instead of reading through null.
    std::string Playing() const { return anim->clip() ? anim->clip()->name : std::string(); }
};

TEST(ModelAnimation, ParametersPickClipsByTheTable) {
    Rigged r;
    // A parameter takes effect when the world steps, so each change below is followed by one frame
    // before the clip is read.
    r.world.StepFrames(1, 1.f / 60.f);
    EXPECT_EQ(r.Playing(), "Twist") << "no parameter set: idle";
    r.animator->SetBool("Fall", true);
    r.world.StepFrames(1, 1.f / 60.f);
    EXPECT_EQ(r.Playing(), "Bend");
    // Fall is cleared before Lost is set, so that Lost is the one rule that can match.
    r.animator->SetBool("Fall", false);
    r.animator->SetBool("Lost", true);
    r.world.StepFrames(1, 1.f / 60.f);
    EXPECT_EQ(r.Playing(), "Twist") << "a rule naming a missing clip plays idle";
}

TEST(ModelAnimation, CrossFadesOverTheBlendTime) {
    Rigged r;
    // Half a second is longer than the 0.2 s blend, so whatever fade the start caused has finished
    // before the weight is read.
    r.world.StepFrames(30, 1.f / 60.f);
    EXPECT_FLOAT_EQ(r.anim->blendWeight(), 1.f);
    r.animator->SetBool("Fall", true);
    r.world.StepFrames(6, 1.f / 60.f);  // 0.1 s of 0.2
    EXPECT_NEAR(r.anim->blendWeight(), 0.5f, 0.01f);
    // Thirteen frames are 0.217 s in total, just past the blend time, and the weight must stop at
    // exactly 1.
    r.world.StepFrames(7, 1.f / 60.f);
    EXPECT_FLOAT_EQ(r.anim->blendWeight(), 1.f);
}

TEST(ModelAnimation, WalksWhenItsObjectMoves) {
    Rigged r;
    r.world.StepFrames(2, 1.f / 60.f);
    EXPECT_EQ(r.Playing(), "Twist");
    for (int i = 0; i < 30; ++i) {
        // One sixtieth of 1.2 m per frame is a walk of 1.2 m/s. No animator parameter is set: the
        // component has to notice the movement itself.
        r.obj->transform().SetPosition(r.obj->transform().position() + Vec3(0.f, 0.f, 1.2f / 60.f));
        r.world.StepFrames(1, 1.f / 60.f);
    }
    EXPECT_EQ(r.Playing(), "Bend");
}

// ---- drawing --------------------------------------------------------------------------------------

using test::GlFixture;

TEST_F(GlFixture, FiftyStaticModelsShareTheirBatches) {
    // Declared before the world so that it is destroyed after it, while the world's objects may
    // still refer to it.
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    for (int i = 0; i < 50; ++i) {
        GameObject& o = world.CreateObject("Table" + std::to_string(i));
        // Lays out ten columns and five rows, 2 m apart: table 37 goes to x = 14, z = 6. With
        // cells of 4 m, x falls into five cells and z into three, which gives the fifteen used
        // below.
        o.transform().SetPosition({static_cast<float>(i % 10) * 2.f, 0.f, static_cast<float>(i / 10) * 2.f});
        auto& mr = o.AddComponent<ModelRenderer>();
        mr.model.path = kProps;
        mr.isStatic = true;
    }
    GameObject& c = world.CreateObject("Camera");
    c.transform().SetPosition({9.f, 8.f, -8.f});
    c.transform().LookAt({9.f, 0.f, 4.f});
    c.AddComponent<Camera>().SetTargetTexture(RenderTarget::Make(64, 64));
    world.EndBuild();
    world.StepFrames(1);
    renderer->Render(world, 64, 64);
    // one textured batch (the checker board) and one of every plain colour per 4-m floor cell
    // (x 0..18, z 0..8: fifteen), the cells out of the camera's view not drawn
    EXPECT_EQ(renderer->stats().staticBatches, 2 * 15);
    EXPECT_LE(renderer->stats().drawCalls, 2 * 15);
    // At 48 triangles a model, more than twenty tables' worth must be drawn, and at most all
    // fifty. The lower bound catches culling that drops too much, the upper one anything drawn
    // twice.
    EXPECT_GT(renderer->stats().triangles, 20 * 48);
    EXPECT_LE(renderer->stats().triangles, 50 * 48);
}

TEST_F(GlFixture, SkinnedModelFollowsItsClip) {
    RenderScene rs;
    World world;
    world.services().Set<RenderScene>(&rs);
    world.BeginBuild();
    GameObject& o = world.CreateObject("Person");
    auto& mr = o.AddComponent<ModelRenderer>();
    mr.model.path = kRig;
    auto& anim = o.AddComponent<ModelAnimation>();
    GameObject& c = world.CreateObject("Camera");
    c.transform().SetPosition({0.f, 1.f, -4.f});
    c.transform().LookAt({0.f, 1.f, 0.f});
    auto& cam = c.AddComponent<Camera>();
    cam.SetTargetTexture(RenderTarget::Make(64, 64));
    cam.clearColor = {0.f, 0.f, 0.f, 1.f};
    world.EndBuild();
    // Renders the world and counts the pixels that stand out from the black background. The
    // addition binds before the comparison, so each pixel adds 0 or 1: a colour of (10, 10, 11)
    // sums to 31 and counts, (10, 10, 10) does not.
    auto lit = [&] {
        renderer->Render(world, 64, 64);
        const auto px = renderer->ReadTarget(*cam.targetTexture());
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4) n += px[i] + px[i + 1] + px[i + 2] > 30;
        return n;
    };
    anim.ForceClip("Twist");
    world.StepFrames(1, 1.f / 60.f);
    const int upright = lit();
    EXPECT_GT(upright, 100);
    // bent 45 degrees towards the camera, the top box hides part of itself behind its front:
    // the picture changes
    anim.blend = 0.f;
    // With the blend time at zero, the new clip shows at full weight at once, not mixed with
    // Twist.
    anim.ForceClip("Bend", false);
    world.StepFrames(20, 1.f / 60.f);  // 10 frames of 30 fps: the bend's peak
    const int bent = lit();
    EXPECT_NE(bent, upright);
    EXPECT_GT(renderer->stats().drawCalls, 0);
}

// ---- the shipped models ---------------------------------------------------------------------------

std::vector<std::string> ShippedModels() {
    // Lists the .glb files below the models folder. The error code keeps a missing folder from
    // throwing; the list is then empty, which the first test below treats as a failure.
    std::vector<std::string> out;
    const std::filesystem::path root = std::filesystem::path(PH_SOURCE_DIR) / "assets" / "models";
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".glb") out.push_back(it->path().string());
    // Directory order is unspecified, so sorting gives the tests the same order on each machine.
    std::sort(out.begin(), out.end());
    return out;
}

bool Finite(const Mat4& m) {
    // One NaN or infinity in a key spreads through the matrix products, so all sixteen elements
    // are looked at. NaN also fails ordinary comparisons, hence isfinite.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

TEST(ShippedModels, EveryModelLoadsAndEveryClipPlays) {
    const auto files = ShippedModels();
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        Model m;
        std::string err;
        ASSERT_TRUE(LoadModelFile(f, m, err)) << err;
        EXPECT_GT(m.triangles, 0);
        const float height = m.boundsMax.y - m.boundsMin.y;
        for (const AnimClip& clip : m.clips) {
            SCOPED_TRACE(clip.name);
            EXPECT_GT(clip.duration, 0.f);
            std::vector<Mat4> mats;
            // Nine samples from the start to the end, both included: a 2 s clip is read every 0.25
            // s. Sampling without looping keeps the last one at the end instead of wrapping it to
            // the start.
            for (int k = 0; k <= 8; ++k) {
                std::vector<NodePose> pose = m.RestPose();
                m.Sample(clip, clip.duration * static_cast<float>(k) / 8.f, false, pose);
                m.NodeMatrices(pose, mats);
                for (size_t i = 0; i < mats.size(); ++i) {
                    // Checked before the distance, and fatal, since a length computed from NaN
                    // would say nothing useful. For a model 1.8 m tall the limit below is 1.5 *
                    // 1.8 + 0.5 = 3.2 m.
                    ASSERT_TRUE(Finite(mats[i])) << m.nodes[i].name;
                    // no joint flies off: every node stays within a body's height of the origin
                    EXPECT_LT(glm::length(Vec3(mats[i][3])), 1.5f * height + 0.5f) << m.nodes[i].name;
                }
            }
        }
    }
}

// Every clip the people's rule table names, and the locomotion clips, exist in every person.
TEST(ShippedModels, PeopleHaveEveryClipTheirRulesName) {
    std::ifstream in(std::string(PH_SOURCE_DIR) + "/assets/scenes/templates/people.json");
    ASSERT_TRUE(in);
    // The last argument lets the parser skip comments in the file; the one before it makes broken
    // JSON throw.
    const auto j = nlohmann::json::parse(in, nullptr, true, true);
    const auto& person = j["templates"]["Person"]["components"]["ModelAnimation"];
    // Locomotion clips are not named by rules, so they are listed here; the loop below adds what
    // the scene template's rules ask for. A new rule there is thus checked without touching this
    // test.
    std::vector<std::string> needed = {"Idle", "Walk", "Run"};
    for (const auto& rule : person["clips"]) needed.push_back(rule["clip"].get<std::string>());
    for (const std::string& f : ShippedModels()) {
        if (f.find("/models/people/") == std::string::npos) continue;
        SCOPED_TRACE(f);
        Model m;
        std::string err;
        ASSERT_TRUE(LoadModelFile(f, m, err)) << err;
        // Not fatal, so one run reports each clip a person lacks.
        for (const std::string& c : needed) EXPECT_NE(m.FindClip(c), nullptr) << c;
        // one draw a person: a single skinned primitive within the GPU's joint budget
        ASSERT_EQ(m.skins.size(), 1u);
        EXPECT_LE(m.skins[0].joints.size(), 24u);
        EXPECT_LE(m.triangles, 4000);
        EXPECT_NEAR(m.boundsMin.y, 0.f, 0.02f) << "stands on its origin";
        EXPECT_GT(m.boundsMax.y, 1.5f);
    }
}

TEST_F(GlFixture, EveryPersonDrawsInEveryClip) {
    for (const std::string& f : ShippedModels()) {
        if (f.find("/models/people/") == std::string::npos) continue;
        SCOPED_TRACE(f);
        RenderScene rs;
        World world;
        world.services().Set<RenderScene>(&rs);
        world.BeginBuild();
        GameObject& o = world.CreateObject("Person");
        // Turned half around, the object's forward axis points along -Z, towards the camera
        // standing at z = -3.2.
        o.transform().SetRotation(EulerDegrees({0.f, 180.f, 0.f}));
        o.AddComponent<ModelRenderer>().model.path = f;
        auto& anim = o.AddComponent<ModelAnimation>();
        GameObject& c = world.CreateObject("Camera");
        c.transform().SetPosition({0.f, 1.2f, -3.2f});
        c.transform().LookAt({0.f, 0.8f, 0.f});
        auto& cam = c.AddComponent<Camera>();
        cam.SetTargetTexture(RenderTarget::Make(48, 64));
        cam.clearColor = {0.f, 1.f, 0.f, 1.f};  // green: no one wears it
        world.EndBuild();
        std::string err;
        // Loaded again by path just to list the clips by name; the world's own component does the
        // playing.
        const auto model = LoadModel(f, err);
        ASSERT_TRUE(model) << err;
        for (const AnimClip& clip : model->clips) {
            SCOPED_TRACE(clip.name);
            anim.ForceClip(clip.name, false);
            // Half a second outlasts the default 0.2 s cross-fade, so the picture shows this clip
            // and not a mix with the one before.
            world.StepFrames(30, 1.f / 60.f);
            renderer->Render(world, 64, 64);
            const auto px = renderer->ReadTarget(*cam.targetTexture());
            int lit = 0;
            // The background is pure green, so a pixel belongs to the person if its green is below
            // 200 or its red above 60. The second half catches bright clothes: white has full
            // green but also full red. Each pixel adds 0 or 1.
            for (size_t i = 0; i < px.size(); i += 4) lit += px[i + 1] < 200 || px[i] > 60;
            EXPECT_GT(lit, 40) << "the person is in the picture";
        }
    }
}

}  // namespace
}  // namespace eng
