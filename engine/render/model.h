#pragma once
// Models read from glTF 2.0 binary files (.glb): meshes, materials with their textures, the node
// hierarchy, skins and animation clips. A model is immutable once loaded and shared: LoadModel
// keeps one copy per asset path for the whole run, so a sofa placed fifty times is read once.
//
// Axes: glTF is right-handed (+Y up, an asset's front facing +Z, its left at +X); our world is
// left-handed (+X right). The loader mirrors X on everything it reads (positions, normals,
// node and joint transforms, animation keys) and flips the triangle winding, so a model exported
// facing +Z faces +Z here too, its left side on our left.
//
// Colours: glTF stores base colour factors and vertex colours as linear values; the renderer
// works in display (sRGB) values, so both are converted on load. Textures are used as stored.
//
// Only what one file holds is read: a model naming an outside file (a buffer or image URI) is
// refused. Every accessor is bounds-checked; a broken file fails with a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/material.h"

namespace eng {

// Joints a skin may have (the skinning shader's uniform array holds this many matrices).
inline constexpr int kMaxModelJoints = 64;

struct ModelVertex {
    Vec3 position{0.f};
    Vec3 normal{0.f, 1.f, 0.f};
    Vec2 uv{0.f};
    Vec4 color{1.f};                   // COLOR_0 (display values), white without it
    uint8_t joints[4] = {0, 0, 0, 0};  // indices into the skin's joint list
    Vec4 weights{0.f};                 // sum 1 on skinned primitives
};

struct ModelPrimitive {
    uint64_t id = 0;  // unique for the run: GPU copies are keyed by it
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside (our axes)
    int material = -1;              // index into Model::materials; -1: the default white material
    bool skinned = false;           // has joints and weights
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

// Rest transform of a node relative to its parent.
struct NodePose {
    Vec3 translation{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};
};

struct ModelNode {
    std::string name;
    int parent = -1;  // parents come before their children in Model::nodes
    NodePose rest;
    int mesh = -1;  // index into Model::meshes
    int skin = -1;  // index into Model::skins (the mesh is skinned by it)
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;        // node indices
    std::vector<Mat4> inverseBind;  // one per joint
};

enum class AnimPath { Translation, Rotation, Scale };
enum class AnimInterp { Linear, Step };

struct AnimChannel {
    int node = -1;
    AnimPath path = AnimPath::Translation;
    AnimInterp interp = AnimInterp::Linear;
    std::vector<float> times;  // seconds, ascending
    std::vector<Vec4> values;  // xyz (translation, scale) or a quaternion as (x, y, z, w)
};

struct AnimClip {
    std::string name;
    float duration = 0.f;  // seconds: the last key of any channel
    std::vector<AnimChannel> channels;
};

class Model {
public:
    std::string path;  // as it was asked for (asset path or file)
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<ModelSkin> skins;
    std::vector<AnimClip> clips;
    Vec3 boundsMin{0.f}, boundsMax{0.f};  // of the rest pose, model space
    int triangles = 0;

    const AnimClip* FindClip(std::string_view name) const;
    int FindNode(std::string_view name) const;
    bool skinned() const { return !skins.empty(); }
    // The rest pose of every node.
    std::vector<NodePose> RestPose() const;
    // Sets the nodes `clip` animates to their pose at `time` seconds (wrapped into the clip when
    // `loop`, else held at the ends). Other nodes keep what `pose` holds.
    void Sample(const AnimClip& clip, float time, bool loop, std::vector<NodePose>& pose) const;
    // Model-space matrix of every node for `pose`.
    void NodeMatrices(const std::vector<NodePose>& pose, std::vector<Mat4>& out) const;
};

// The shared default material of primitives without one: opaque white.
const std::shared_ptr<Material>& DefaultModelMaterial();

// Reads a .glb file / bytes in memory. `label` names the model in messages. False and `error`
// (naming the trouble) when the data is not a usable model.
bool LoadModelFile(const std::string& file, Model& out, std::string& error);
bool LoadModelMemory(const void* data, size_t size, const std::string& label, Model& out, std::string& error);

// The model at `assetPath` (relative to the assets folder, see AssetPath, or absolute), read on
// first use and shared afterwards; safe from any thread. A failure is remembered too (with its
// message), so a missing model is looked for once per run. Null and `error` on failure.
std::shared_ptr<const Model> LoadModel(const std::string& assetPath, std::string& error);
// Forgets every cached model (tests that rewrite a file).
void ClearModelCache();

// A designer field naming a model by asset path. Reading it from a scene loads the model, so a
// missing or broken model is a problem of the scene file (`check-scenes` lists it) and the load
// happens while the scene is prepared, off the main thread for background loads.
struct ModelRef {
    std::string path;
    std::shared_ptr<const Model> model;  // null until loaded (see ModelRenderer::Awake)
};

template <>
struct FieldCodec<ModelRef> {
    static constexpr const char* kName = "model";
    static bool Read(const nlohmann::json& j, ModelRef& out, FieldContext&, std::string& err) {
        if (!j.is_string()) {
            err = "expected a model's asset path (a string)";
            return false;
        }
        ModelRef r;
        r.path = j.get<std::string>();
        if (!r.path.empty()) {
            r.model = LoadModel(r.path, err);
            if (!r.model) return false;
        }
        out = std::move(r);
        return true;
    }
    static nlohmann::json Write(const ModelRef& v) { return v.path; }
};

}  // namespace eng
