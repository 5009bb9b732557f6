/*
 * Turns binary glTF data into a Model and poses it over time. LoadModel looks in a cache guarded
 * by a mutex, then goes through LoadModelFile and LoadModelMemory, where tinygltf parses the bytes
 * and Converter copies them into engine types in a fixed order of steps. Reader checks an
 * accessor's range before Acc reads from it, and the first failure stops the load with a message.
 * Geometry, rest poses, inverse bind matrices and keys are mirrored in X alike, so their products
 * still agree. For playback, Sample writes a clip into a pose and NodeMatrices turns that pose
 * into model-space matrices.
 */
#include "engine/render/model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>

#define GLM_ENABLE_EXPERIMENTAL
#include <tiny_gltf.h>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/image/image.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;  // a model file larger than this is refused
constexpr size_t kMaxElements = 4u << 20;    // elements one accessor may hold
constexpr int kMaxTextureSide = 2048;        // pixels

// Atomic because LoadModelMemory and LoadModelFile take no lock, so two threads may convert models
// at once. Counting starts at 1, which leaves 0 free to mean no primitive.
std::atomic<uint64_t> gNextPrimitiveId{1};

// The sRGB curve from linear light to display values: a straight line near black, a power curve
// above. 0.5 gives 1.055 * 0.749 - 0.055 = 0.735. The clamp comes first, so colours brighter than
// 1 end up at 1.
float ToDisplay(float linear) {
    linear = std::clamp(linear, 0.f, 1.f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.f / 2.4f) - 0.055f;
}
// Alpha is coverage, not light, so it skips the curve.
Vec4 ToDisplay(const Vec4& c) {
    return {ToDisplay(c.r), ToDisplay(c.g), ToDisplay(c.b), c.a};
}

// glTF's right-handed axes to ours: X is mirrored.
Vec3 MirrorX(const Vec3& v) {
    return {-v.x, v.y, v.z};
}
// Mirroring X keeps turns about X and reverses those about Y and Z. A quarter turn about Y, (w
// 0.707, y 0.707), becomes (w 0.707, y -0.707).
Quat MirrorX(const Quat& q) {
    return Quat(q.w, q.x, -q.y, -q.z);
}
// Mirrors on both sides of the matrix: the first row and the first column change sign. Their
// shared corner m[0][0] would flip twice, so the loop starts at 1. The X translation in m[3][0] is
// flipped too.
Mat4 MirrorX(Mat4 m) {
    for (int k = 1; k < 4; ++k) {
        m[0][k] = -m[0][k];
        m[k][0] = -m[k][0];
    }
    return m;
}

// A checked view of one accessor's elements.
struct Acc {
    // Points into the tinygltf model's buffer, so an Acc must not outlive that model.
    const uint8_t* base = nullptr;
    // Bytes from one element to the next; larger than the element itself when attributes are
    // interleaved.
    size_t stride = 0;
    size_t count = 0;
    int comps = 0;
    int ctype = 0;
    bool normalized = false;

    // Component c of element k as a float. There is no range check here: k must be below count and
    // c below comps, which Reader::Get has matched to the buffer.
    float Get(size_t k, int c) const {
        const uint8_t* p = base + k * stride;
        switch (ctype) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // The bytes may lie at an unaligned address, so they are copied out instead of
                // read through a float pointer.
                std::memcpy(&f, p + c * 4, 4);
                // One NaN or infinity would spread through bounds, normals and matrices, so it is
                // read as 0.
                return std::isfinite(f) ? f : 0.f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
                const float v = p[c];
                return normalized ? v / 255.f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const float v = static_cast<int8_t>(p[c]);
                // Signed bytes reach -128, and -128 / 127 is just below -1, hence the lower limit.
                // Shorts have the same case at -32768.
                return normalized ? std::max(v / 127.f, -1.f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t u;
                std::memcpy(&u, p + c * 2, 2);
                return normalized ? u / 65535.f : static_cast<float>(u);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, p + c * 2, 2);
                return normalized ? std::max(s / 32767.f, -1.f) : static_cast<float>(s);
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, p + c * 4, 4);
                // A float holds whole numbers exactly up to 16777216, so larger values may be
                // rounded here. Vertex indices go through GetIndex for that reason.
                return static_cast<float>(u);
            }
        }
        return 0.f;
    }
    // Reads the first component as an exact integer. An unexpected type gives the largest
    // uint32_t, which is past the end of any vertex list allowed by kMaxElements and so fails the
    // caller's range test.
    uint32_t GetIndex(size_t k) const {
        const uint8_t* p = base + k * stride;
        switch (ctype) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t u;
                std::memcpy(&u, p, 2);
                return u;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                return u;
            }
        }
        return std::numeric_limits<uint32_t>::max();
    }
};

// Gives 0 for a type it does not list, such as doubles, and Reader::Get refuses the accessor on
// that.
int ComponentBytes(int ctype) {
    switch (ctype) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
    }
    return 0;
}

// Gives 0 for types not listed, such as 2x2 and 3x3 matrices; that matches none of the counts
// callers ask for.
int ComponentsOf(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
    }
    return 0;
}

class Reader {
public:
    Reader(const tinygltf::Model& m, std::string& err) : m_(m), err_(err) {}

    // The accessor `index`, which must have one of `comps` component counts (0 = any).
    bool Get(int index, const char* what, std::initializer_list<int> comps, Acc& out) {
        // Also catches -1, the value for a missing attribute, so callers may pass an index without
        // testing it first.
        if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size())
            return Fail(std::string(what) + ": accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = m_.accessors[static_cast<size_t>(index)];
        if (a.sparse.isSparse) return Fail(std::string(what) + ": sparse accessors are not supported");
        out.comps = ComponentsOf(a.type);
        out.ctype = a.componentType;
        out.normalized = a.normalized;
        out.count = a.count;
        const int cb = ComponentBytes(a.componentType);
        bool okComps = comps.size() == 0;
        for (int c : comps) okComps = okComps || c == out.comps;
        if (!okComps || cb == 0) return Fail(std::string(what) + ": unexpected element type");
        // Bounds the memory that callers allocate from count, and keeps the size arithmetic below
        // small.
        if (out.count > kMaxElements) return Fail(std::string(what) + ": too many elements");
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
            return Fail(std::string(what) + ": accessor without data");
        const tinygltf::BufferView& v = m_.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
            return Fail(std::string(what) + ": buffer view names no buffer");
        const std::vector<unsigned char>& buf = m_.buffers[static_cast<size_t>(v.buffer)].data;
        // Written as a subtraction because byteOffset + byteLength could wrap around. The first
        // test makes sure that the subtraction itself cannot.
        if (v.byteOffset > buf.size() || v.byteLength > buf.size() - v.byteOffset)
            return Fail(std::string(what) + ": buffer view lies outside its buffer");
        const size_t elem = static_cast<size_t>(cb) * static_cast<size_t>(out.comps);
        // A stride of 0 means tightly packed elements: three floats give 3 * 4 = 12 bytes.
        out.stride = v.byteStride ? v.byteStride : elem;
        if (out.stride < elem) return Fail(std::string(what) + ": stride smaller than an element");
        // An empty accessor reads nothing, and count - 1 would wrap around for it.
        if (out.count > 0) {
            // The last element needs just its own bytes, not a full stride. With offset 12, 3
            // elements, stride 16 and 12 bytes each: 12 + 2 * 16 + 12 = 56 bytes.
            const size_t need = a.byteOffset + (out.count - 1) * out.stride + elem;
            // The offset is compared on its own as well, since a huge one could wrap the sum to a
            // small number that passes.
            if (a.byteOffset > v.byteLength || need > v.byteLength)
                return Fail(std::string(what) + ": accessor reaches past its buffer view");
        }
        out.base = buf.data() + v.byteOffset + a.byteOffset;
        return true;
    }

    // Stores the message and returns false, so a check can fail and explain itself in one return
    // statement.
    bool Fail(std::string msg) {
        err_ = std::move(msg);
        return false;
    }

private:
    const tinygltf::Model& m_;
    std::string& err_;
};

// tinygltf hands embedded pictures here: they are decoded by the engine's image module (whose
// size and format checks apply), never by tinygltf's own decoder.
bool DecodeEmbedded(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    Image decoded;
    std::string why;
    ImageLimits lim;
    lim.maxWidth = lim.maxHeight = kMaxTextureSide;
    if (size <= 0 || !DecodeImage(bytes, static_cast<size_t>(size), decoded, why, lim)) {
        if (err) *err = "image " + std::to_string(index) + ": " + (why.empty() ? "empty" : why);
        return false;
    }
    // Describes the pixels as 8-bit RGBA, whatever the embedded picture used. Converter::Textures
    // refuses an image that does not carry exactly this layout, so the two must change together.
    image->width = decoded.width;
    image->height = decoded.height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded.rgba);
    return true;
}

// A model is one file: no outside buffers or pictures are read.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& p, void*) {
    return p;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err = "refers to an outside file '" + path + "' (only self-contained .glb files are read)";
    return false;
}
bool NoFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "writing is not supported";
    return false;
}

// Carries one load from the parsed glTF to the Model. It holds references, so the glTF model, the
// output and the error string must outlive it. rd is built from g and err and therefore has to
// stay declared after them.
struct Converter {
    const tinygltf::Model& g;
    Model& out;
    std::string& err;
    Reader rd{g, err};
    std::vector<int> nodeMap;  // glTF node index -> our index

    bool Fail(std::string msg) { return rd.Fail(std::move(msg)); }

    // The order matters: materials look up textures, primitives check their material against the
    // finished list, nodes check meshes, and skins and clips translate node numbers through
    // nodeMap. Bounds needs finished meshes, nodes and skins. The first step that returns false
    // ends the run, leaving its message in err.
    bool Run() {
        return Textures() && Materials() && Meshes() && Nodes() && Skins() && Animations() && Bounds();
    }

    // One entry per glTF texture, in file order, because materials refer to them by that number.
    std::vector<std::shared_ptr<Texture>> textures;

    bool Textures() {
        std::vector<std::shared_ptr<Texture>> images(g.images.size());
        for (size_t i = 0; i < g.images.size(); ++i) {
            const tinygltf::Image& im = g.images[i];
            // Data URIs carry the picture inside the file and are allowed. rfind with position 0
            // tests for the prefix alone, without searching the whole string.
            if (!im.uri.empty() && im.uri.rfind("data:", 0) != 0)
                return Fail("image " + std::to_string(i) +
                            " refers to an outside file (only self-contained .glb files are read)");
            // The pixel count must match the stated size, because the texture is made from both
            // together.
            if (im.width <= 0 || im.height <= 0 || im.component != 4 || im.bits != 8 ||
                im.image.size() != static_cast<size_t>(im.width) * static_cast<size_t>(im.height) * 4)
                return Fail("image " + std::to_string(i) + " could not be decoded");
            images[i] = Texture::FromPixels(im.width, im.height, im.image,
                                            out.path + "#" + (im.name.empty() ? std::to_string(i) : im.name));
        }
        for (size_t i = 0; i < g.textures.size(); ++i) {
            const tinygltf::Texture& t = g.textures[i];
            if (t.source < 0 || static_cast<size_t>(t.source) >= images.size())
                return Fail("texture " + std::to_string(i) + " has no picture");
            auto tex = images[static_cast<size_t>(t.source)];
            // Without a sampler the texture keeps the settings it was created with. With one,
            // anything but clamp-to-edge counts as repeating, wrapS decides for both directions,
            // and an unset filter counts as smooth.
            if (t.sampler >= 0 && static_cast<size_t>(t.sampler) < g.samplers.size()) {
                const tinygltf::Sampler& s = g.samplers[static_cast<size_t>(t.sampler)];
                const bool repeat = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
                const bool smooth = s.magFilter != TINYGLTF_TEXTURE_FILTER_NEAREST;
                if (repeat != tex->repeat || smooth != tex->smooth) {
                    // the same picture sampled two ways: a copy of its own
                    if (tex.use_count() > 1 || !tex->repeat || !tex->smooth)
                        tex = std::make_shared<Texture>(*tex);
                    tex->repeat = repeat;
                    tex->smooth = smooth;
                }
            }
            textures.push_back(tex);
        }
        return true;
    }

    bool Materials() {
        for (const tinygltf::Material& m : g.materials) {
            const auto& f = m.pbrMetallicRoughness.baseColorFactor;
            // Starts as opaque white, so components missing from the factor stay 1.
            Vec4 c{1.f};
            for (size_t k = 0; k < 4 && k < f.size(); ++k) c[static_cast<int>(k)] = static_cast<float>(f[k]);
            std::shared_ptr<Texture> tex;
            const int ti = m.pbrMetallicRoughness.baseColorTexture.index;
            if (ti >= 0) {
                if (static_cast<size_t>(ti) >= textures.size())
                    return Fail("material '" + m.name + "' names a missing texture");
                tex = textures[static_cast<size_t>(ti)];
            }
            // glTF gives the colour factor in linear light, so it is converted to display values
            // here, as vertex colours are.
            auto mat = Material::Make(ToDisplay(c), tex);
            // Other alpha modes, MASK included, are drawn as opaque.
            mat->SetTransparent(m.alphaMode == "BLEND");
            mat->SetUnlit(m.extensions.count("KHR_materials_unlit") > 0);
            out.materials.push_back(std::move(mat));
        }
        return true;
    }

    bool Meshes() {
        for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
            const tinygltf::Mesh& gm = g.meshes[mi];
            ModelMesh mesh;
            mesh.name = gm.name;
            for (const tinygltf::Primitive& gp : gm.primitives) {
                // A mode of -1 means the file left it out, and glTF then means triangles. Strips
                // and fans fail this test too and are skipped without an error.
                if (gp.mode != TINYGLTF_MODE_TRIANGLES && gp.mode != -1) continue;  // points, lines
                ModelPrimitive p;
                if (!Primitive(gm.name, gp, p)) return false;
                // Counts each mesh once, however many nodes draw it.
                out.triangles += static_cast<int>(p.indices.size() / 3);
                mesh.primitives.push_back(std::move(p));
            }
            // Added even when no primitive was kept, so that the mesh numbers stored in nodes
            // still match.
            out.meshes.push_back(std::move(mesh));
        }
        return true;
    }

    // Converts one triangle list. Positions set the vertex count n, and each other attribute must
    // have the same count, since all are written into the same vertex array. Winding is flipped
    // before missing normals are computed, because those depend on it.
    bool Primitive(const std::string& meshName, const tinygltf::Primitive& gp, ModelPrimitive& p) {
        const std::string what = "mesh '" + meshName + "'";
        auto attr = [&](const char* name) {
            auto it = gp.attributes.find(name);
            return it == gp.attributes.end() ? -1 : it->second;
        };
        if (attr("POSITION") < 0) return Fail(what + ": a primitive without positions");
        Acc pos;
        if (!rd.Get(attr("POSITION"), (what + " positions").c_str(), {3}, pos)) return false;
        if (pos.ctype != TINYGLTF_COMPONENT_TYPE_FLOAT) return Fail(what + ": positions are not floats");
        const size_t n = pos.count;
        p.vertices.resize(n);
        for (size_t k = 0; k < n; ++k)
            p.vertices[k].position = MirrorX({pos.Get(k, 0), pos.Get(k, 1), pos.Get(k, 2)});
        bool haveNormals = false;
        if (attr("NORMAL") >= 0) {
            Acc a;
            if (!rd.Get(attr("NORMAL"), (what + " normals").c_str(), {3}, a)) return false;
            if (a.count != n) return Fail(what + ": normals and positions differ in count");
            for (size_t k = 0; k < n; ++k) {
                Vec3 v = MirrorX({a.Get(k, 0), a.Get(k, 1), a.Get(k, 2)});
                const float l = glm::length(v);
                // Normals are brought to length 1. One too short to have a direction points up
                // instead of being divided by almost zero.
                p.vertices[k].normal = l > 1e-6f ? v / l : Vec3(0.f, 1.f, 0.f);
            }
            haveNormals = true;
        }
        if (attr("TEXCOORD_0") >= 0) {
            Acc a;
            if (!rd.Get(attr("TEXCOORD_0"), (what + " texture coordinates").c_str(), {2}, a)) return false;
            if (a.count != n) return Fail(what + ": texture coordinates and positions differ in count");
            for (size_t k = 0; k < n; ++k) p.vertices[k].uv = {a.Get(k, 0), a.Get(k, 1)};
        }
        if (attr("COLOR_0") >= 0) {
            Acc a;
            if (!rd.Get(attr("COLOR_0"), (what + " colours").c_str(), {3, 4}, a)) return false;
            if (a.count != n) return Fail(what + ": colours and positions differ in count");
            // Three-component colours have no alpha and get 1.
            for (size_t k = 0; k < n; ++k)
                p.vertices[k].color =
                    ToDisplay(Vec4(a.Get(k, 0), a.Get(k, 1), a.Get(k, 2), a.comps == 4 ? a.Get(k, 3) : 1.f));
        }
        // Either attribute alone is enough to enter. If its partner is missing, the lookup gives
        // -1 and Reader::Get fails with a message, so a half-skinned mesh is refused.
        if (attr("JOINTS_0") >= 0 || attr("WEIGHTS_0") >= 0) {
            Acc j, w;
            if (!rd.Get(attr("JOINTS_0"), (what + " joints").c_str(), {4}, j) ||
                !rd.Get(attr("WEIGHTS_0"), (what + " weights").c_str(), {4}, w))
                return false;
            if (j.count != n || w.count != n)
                return Fail(what + ": joints, weights and positions differ in count");
            if (j.ctype != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                j.ctype != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
                return Fail(what + ": joint indices are not unsigned bytes or shorts");
            for (size_t k = 0; k < n; ++k) {
                ModelVertex& v = p.vertices[k];
                float sum = 0.f;
                for (int c = 0; c < 4; ++c) {
                    const float ji = j.Get(k, c);
                    // Tested before the cast, because a uint8_t cannot hold a number above 255.
                    if (ji < 0.f || ji >= static_cast<float>(kMaxModelJoints))
                        return Fail(what + ": joint index out of range");
                    v.joints[c] = static_cast<uint8_t>(ji);
                    v.weights[c] = std::max(0.f, w.Get(k, c));
                    sum += v.weights[c];
                }
                // Weights must add up to 1, or the skinned vertex would shrink or grow: 3, 1, 0, 0
                // becomes 0.75, 0.25, 0, 0. If all are zero, the vertex follows its first joint
                // fully.
                if (sum > 1e-6f)
                    v.weights /= sum;
                else
                    v.weights = {1.f, 0.f, 0.f, 0.f};
            }
            p.skinned = true;
        }
        if (gp.indices >= 0) {
            Acc a;
            if (!rd.Get(gp.indices, (what + " indices").c_str(), {1}, a)) return false;
            if (a.ctype != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                a.ctype != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                a.ctype != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                return Fail(what + ": indices are not unsigned integers");
            p.indices.resize(a.count);
            for (size_t k = 0; k < a.count; ++k) {
                p.indices[k] = a.GetIndex(k);
                // Checked here once, so later code, such as the normal computation below, can
                // index the vertices directly.
                if (p.indices[k] >= n) return Fail(what + ": an index points past the vertices");
            }
        } else {
            // Without indices, each three vertices in a row form a triangle, so the list is simply
            // 0, 1, 2 and so on.
            p.indices.resize(n);
            for (size_t k = 0; k < n; ++k) p.indices[k] = static_cast<uint32_t>(k);
        }
        if (p.indices.size() % 3 != 0) return Fail(what + ": index count is not a multiple of 3");
        // mirrored: flip the winding back to counter-clockwise
        for (size_t k = 0; k + 2 < p.indices.size(); k += 3) std::swap(p.indices[k + 1], p.indices[k + 2]);
        // Adds each triangle's normal to its corners. The cross product's length is twice the
        // triangle's area, so large faces weigh more. It points outwards because the winding is
        // already flipped. Vertices shared through indices come out smooth; a primitive without
        // indices shares none and looks faceted.
        if (!haveNormals) {
            for (auto& v : p.vertices) v.normal = Vec3(0.f);
            for (size_t k = 0; k + 2 < p.indices.size(); k += 3) {
                ModelVertex& a = p.vertices[p.indices[k]];
                ModelVertex& b = p.vertices[p.indices[k + 1]];
                ModelVertex& c = p.vertices[p.indices[k + 2]];
                const Vec3 fn = glm::cross(b.position - a.position, c.position - a.position);
                a.normal += fn;
                b.normal += fn;
                c.normal += fn;
            }
            // A vertex that no triangle uses, or whose triangles have no area, has a zero sum and
            // gets an upward normal.
            for (auto& v : p.vertices) {
                const float l = glm::length(v.normal);
                v.normal = l > 1e-9f ? v.normal / l : Vec3(0.f, 1.f, 0.f);
            }
        }
        p.material = gp.material;
        // Compared as a signed number, so -1, for no material, passes and is kept.
        if (p.material >= static_cast<int>(out.materials.size()))
            return Fail(what + ": names material " + std::to_string(p.material) + ", which does not exist");
        // Taken last, so a refused primitive uses up no id. Loading the same file again gives its
        // primitives new ids.
        p.id = gNextPrimitiveId.fetch_add(1);
        return true;
    }

    bool Nodes() {
        const size_t n = g.nodes.size();
        std::vector<int> parent(n, -1);
        for (size_t i = 0; i < n; ++i)
            for (int c : g.nodes[i].children) {
                if (c < 0 || static_cast<size_t>(c) >= n)
                    return Fail("node '" + g.nodes[i].name + "' has a missing child");
                // With at most one parent per node, the walk below visits no node twice and is
                // sure to end.
                if (parent[static_cast<size_t>(c)] != -1 || static_cast<size_t>(c) == i)
                    return Fail("node '" + g.nodes[static_cast<size_t>(c)].name + "' has two parents");
                parent[static_cast<size_t>(c)] = static_cast<int>(i);
            }
        // parents before children: a breadth-first walk from the roots, in file order
        nodeMap.assign(n, -1);
        std::vector<int> order;
        for (size_t i = 0; i < n; ++i)
            if (parent[i] == -1) order.push_back(static_cast<int>(i));
        // The list grows while it is walked, so it is indexed instead of iterated. If node 0 is a
        // child of node 2 and nodes 1 and 2 are roots, the order is 1, 2, 0 and nodeMap becomes 2,
        // 0, 1.
        for (size_t k = 0; k < order.size(); ++k) {
            nodeMap[static_cast<size_t>(order[k])] = static_cast<int>(k);
            for (int c : g.nodes[static_cast<size_t>(order[k])].children) order.push_back(c);
        }
        // Nodes on a cycle all have a parent, so no root leads to them and they are missing from
        // the order.
        if (order.size() != n) return Fail("the node hierarchy has a cycle");
        for (int gi : order) {
            const tinygltf::Node& gn = g.nodes[static_cast<size_t>(gi)];
            ModelNode node;
            node.name = gn.name;
            const int gp = parent[static_cast<size_t>(gi)];
            // The parent came earlier in the walk, so its new number is known and smaller than
            // this node's.
            node.parent = gp < 0 ? -1 : nodeMap[static_cast<size_t>(gp)];
            // Both glTF and glm store matrices column by column, so value k goes to column k / 4,
            // row k % 4. The matrix is split because clips animate translation, rotation and scale
            // separately; skew and perspective are dropped.
            if (gn.matrix.size() == 16) {
                Mat4 m;
                for (int k = 0; k < 16; ++k)
                    m[k / 4][k % 4] = static_cast<float>(gn.matrix[static_cast<size_t>(k)]);
                Vec3 skew;
                Vec4 persp;
                glm::decompose(m, node.rest.scale, node.rest.rotation, node.rest.translation, skew, persp);
            } else {
                if (gn.translation.size() == 3)
                    node.rest.translation = {gn.translation[0], gn.translation[1], gn.translation[2]};
                // glTF stores x, y, z, w, while the constructor takes w first.
                if (gn.rotation.size() == 4)
                    node.rest.rotation = glm::normalize(
                        Quat(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                             static_cast<float>(gn.rotation[1]), static_cast<float>(gn.rotation[2])));
                if (gn.scale.size() == 3) node.rest.scale = {gn.scale[0], gn.scale[1], gn.scale[2]};
            }
            // Scale is left alone: mirroring an axis does not change how much it is stretched.
            node.rest.translation = MirrorX(node.rest.translation);
            node.rest.rotation = MirrorX(node.rest.rotation);
            if (gn.mesh >= 0) {
                if (static_cast<size_t>(gn.mesh) >= out.meshes.size())
                    return Fail("node '" + gn.name + "' names a missing mesh");
                node.mesh = gn.mesh;
            }
            if (gn.skin >= 0) {
                // Tested against the glTF list because out.skins is filled later. Skins() adds one
                // entry per glTF skin or fails, so the number stays valid.
                if (static_cast<size_t>(gn.skin) >= g.skins.size())
                    return Fail("node '" + gn.name + "' names a missing skin");
                node.skin = gn.skin;
            }
            out.nodes.push_back(std::move(node));
        }
        return true;
    }

    bool Skins() {
        for (const tinygltf::Skin& gs : g.skins) {
            ModelSkin s;
            s.name = gs.name;
            if (gs.joints.empty() || gs.joints.size() > static_cast<size_t>(kMaxModelJoints))
                return Fail("skin '" + gs.name + "' has " + std::to_string(gs.joints.size()) +
                            " joints (1 to " + std::to_string(kMaxModelJoints) + " are supported)");
            for (int j : gs.joints) {
                if (j < 0 || static_cast<size_t>(j) >= nodeMap.size())
                    return Fail("skin '" + gs.name + "' names a missing joint");
                // Joints are stored as engine node numbers, in the skin's own order, because
                // vertices refer to a joint by its place in this list.
                s.joints.push_back(nodeMap[static_cast<size_t>(j)]);
            }
            // glTF lets a skin leave the matrices out, which means identity.
            s.inverseBind.assign(s.joints.size(), Mat4(1.f));
            if (gs.inverseBindMatrices >= 0) {
                Acc a;
                if (!rd.Get(gs.inverseBindMatrices, ("skin '" + gs.name + "' inverse bind matrices").c_str(),
                            {16}, a))
                    return false;
                // Extra matrices are allowed and ignored; too few would leave some joints without
                // one.
                if (a.count < s.joints.size() || a.ctype != TINYGLTF_COMPONENT_TYPE_FLOAT)
                    return Fail("skin '" + gs.name + "': too few inverse bind matrices");
                for (size_t k = 0; k < s.joints.size(); ++k) {
                    Mat4 m;
                    for (int c = 0; c < 16; ++c) m[c / 4][c % 4] = a.Get(k, c);
                    s.inverseBind[k] = MirrorX(m);
                }
            }
            out.skins.push_back(std::move(s));
        }
        // every skinned primitive's joint indices must fall inside its skin
        for (const ModelNode& node : out.nodes) {
            if (node.mesh < 0) continue;
            for (const ModelPrimitive& p : out.meshes[static_cast<size_t>(node.mesh)].primitives) {
                if (!p.skinned) continue;
                if (node.skin < 0) continue;  // drawn unskinned
                const size_t joints = out.skins[static_cast<size_t>(node.skin)].joints.size();
                for (const ModelVertex& v : p.vertices)
                    for (int c = 0; c < 4; ++c)
                        if (v.joints[c] >= joints && v.weights[c] > 0.f)
                            return Fail("mesh '" + out.meshes[static_cast<size_t>(node.mesh)].name +
                                        "': a vertex names a joint its skin lacks");
            }
        }
        return true;
    }

    bool Animations() {
        for (const tinygltf::Animation& ga : g.animations) {
            AnimClip clip;
            clip.name = ga.name;
            for (const tinygltf::AnimationChannel& gc : ga.channels) {
                AnimChannel ch;
                if (gc.target_path == "translation")
                    ch.path = AnimPath::Translation;
                else if (gc.target_path == "rotation")
                    ch.path = AnimPath::Rotation;
                else if (gc.target_path == "scale")
                    ch.path = AnimPath::Scale;
                else
                    continue;  // morph weights are not played
                if (gc.target_node < 0 || static_cast<size_t>(gc.target_node) >= nodeMap.size())
                    return Fail("clip '" + ga.name + "' animates a missing node");
                ch.node = nodeMap[static_cast<size_t>(gc.target_node)];
                if (gc.sampler < 0 || static_cast<size_t>(gc.sampler) >= ga.samplers.size())
                    return Fail("clip '" + ga.name + "' names a missing sampler");
                const tinygltf::AnimationSampler& gs = ga.samplers[static_cast<size_t>(gc.sampler)];
                // Cubic keys are played as linear ones: their tangents are skipped and the values
                // between them are blended in straight lines.
                const bool cubic = gs.interpolation == "CUBICSPLINE";
                ch.interp = gs.interpolation == "STEP" ? AnimInterp::Step : AnimInterp::Linear;
                Acc in, outv;
                const std::string what = "clip '" + ga.name + "'";
                if (!rd.Get(gs.input, (what + " key times").c_str(), {1}, in)) return false;
                const int comps = ch.path == AnimPath::Rotation ? 4 : 3;
                if (!rd.Get(gs.output, (what + " key values").c_str(), {comps}, outv)) return false;
                const size_t perKey = cubic ? 3 : 1;  // cubic keys: in-tangent, value, out-tangent
                // An empty channel is refused here, so times and values have a first and a last
                // entry wherever they are used later.
                if (in.count == 0 || outv.count != in.count * perKey)
                    return Fail(what + ": key times and values differ in count");
                ch.times.resize(in.count);
                ch.values.resize(in.count);
                for (size_t k = 0; k < in.count; ++k) {
                    ch.times[k] = in.Get(k, 0);
                    // Sample searches the times with a binary search, which needs them in order.
                    // Equal times are allowed.
                    if (k > 0 && ch.times[k] < ch.times[k - 1])
                        return Fail(what + ": key times go backwards");
                    // For cubic keys the value is the middle one of three: key 2 is read from
                    // element 2 * 3 + 1 = 7.
                    const size_t src = k * perKey + (cubic ? 1 : 0);
                    if (ch.path == AnimPath::Rotation) {
                        Quat q(outv.Get(src, 3), outv.Get(src, 0), outv.Get(src, 1), outv.Get(src, 2));
                        const float l = glm::length(q);
                        // Brought to length 1 because slerp expects unit quaternions; one of
                        // almost no length becomes no rotation. It is stored as x, y, z, w, the
                        // order that Sample unpacks.
                        q = l > 1e-6f ? MirrorX(q / l) : Quat(1.f, 0.f, 0.f, 0.f);
                        ch.values[k] = {q.x, q.y, q.z, q.w};
                    } else {
                        Vec3 v{outv.Get(src, 0), outv.Get(src, 1), outv.Get(src, 2)};
                        if (ch.path == AnimPath::Translation) v = MirrorX(v);
                        ch.values[k] = Vec4(v, 0.f);
                    }
                }
                clip.channels.push_back(std::move(ch));
            }
            // Clips start at their first key (Blender writes frame 1 as 1/fps s): shifted to 0.
            float start = std::numeric_limits<float>::max();
            // The earliest key of the whole clip is subtracted from each channel, which keeps the
            // channels in step. Channels that begin at 0.5 and 1.0 s begin at 0 and 0.5 s
            // afterwards, and the duration is the latest last key.
            for (const AnimChannel& ch : clip.channels) start = std::min(start, ch.times.front());
            for (AnimChannel& ch : clip.channels) {
                for (float& t : ch.times) t -= start;
                clip.duration = std::max(clip.duration, ch.times.back());
            }
            out.clips.push_back(std::move(clip));
        }
        return true;
    }

    // Measures the model in its rest pose, so a clip can move parts outside this box. A mesh drawn
    // by several nodes counts at each of their places.
    bool Bounds() {
        std::vector<Mat4> mats;
        out.NodeMatrices(out.RestPose(), mats);
        // The box starts inside out, so the first vertex sets both corners. If it is still inside
        // out at the end, there were no vertices and the model keeps its default bounds.
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (size_t i = 0; i < out.nodes.size(); ++i) {
            const ModelNode& node = out.nodes[i];
            if (node.mesh < 0) continue;
            for (const ModelPrimitive& p : out.meshes[static_cast<size_t>(node.mesh)].primitives)
                for (const ModelVertex& v : p.vertices) {
                    // skinned vertices lie in the bind pose, which is model space
                    const Vec3 w =
                        p.skinned && node.skin >= 0 ? v.position : Vec3(mats[i] * Vec4(v.position, 1.f));
                    lo = glm::min(lo, w);
                    hi = glm::max(hi, w);
                }
        }
        if (lo.x <= hi.x) {
            out.boundsMin = lo;
            out.boundsMax = hi;
        }
        return true;
    }
};

}  // namespace

// Made on first use and shared by all callers, so changing it changes everything drawn with it.
const std::shared_ptr<Material>& DefaultModelMaterial() {
    static const std::shared_ptr<Material> m = Material::Make(Vec4(1.f));
    return m;
}

// The first clip wins if names repeat; null means there is none. The pointer goes into clips and
// is valid only as long as that vector is unchanged.
const AnimClip* Model::FindClip(std::string_view name) const {
    for (const AnimClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Returns the engine's node number, which can differ from the one in the file, or -1 if no node
// has the name. The first match wins.
int Model::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<NodePose> Model::RestPose() const {
    std::vector<NodePose> p(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) p[i] = nodes[i].rest;
    return p;
}

// Writes the clip's channels at the given time over pose. A pose of the right size is not reset,
// so nodes and properties that the clip does not animate keep what they had; pass a fresh
// RestPose() to drop what an earlier clip left. The clip must belong to this model, since its
// channels hold this model's node numbers.
void Model::Sample(const AnimClip& clip, float time, bool loop, std::vector<NodePose>& pose) const {
    if (pose.size() != nodes.size()) pose = RestPose();
    float t = time;
    if (clip.duration > 0.f) {
        if (loop) {
            // fmod keeps the sign, so negative times are moved up by one duration. For a 2 s clip,
            // 5 becomes 1 and -0.5 becomes 1.5. Exactly 2 becomes 0, the start.
            t = std::fmod(t, clip.duration);
            if (t < 0.f) t += clip.duration;
        } else {
            t = std::clamp(t, 0.f, clip.duration);
        }
    } else {
        t = 0.f;
    }
    for (const AnimChannel& ch : clip.channels) {
        const auto& ts = ch.times;
        // Finds the first key later than t, so hi - 1 is the key at or before it. With keys at 0,
        // 0.5 and 1 and t = 0.75, hi is 2 and the blend factor is 0.25 / 0.5 = 0.5.
        const size_t hi = static_cast<size_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin());
        Vec4 v;
        // A channel may start later or end earlier than the clip; outside its keys it holds its
        // first or last value.
        if (hi == 0) {
            v = ch.values.front();
        } else if (hi >= ts.size()) {
            v = ch.values.back();
        } else if (ch.interp == AnimInterp::Step) {
            v = ch.values[hi - 1];
        } else {
            const float span = ts[hi] - ts[hi - 1];
            const float k = span > 0.f ? (t - ts[hi - 1]) / span : 0.f;
            const Vec4& a = ch.values[hi - 1];
            const Vec4& b = ch.values[hi];
            if (ch.path == AnimPath::Rotation) {
                // slerp keeps the quaternion at unit length and takes the shorter way round, which
                // blending the four numbers would not do.
                const Quat q = glm::slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), k);
                v = {q.x, q.y, q.z, q.w};
            } else {
                v = a + (b - a) * k;
            }
        }
        NodePose& np = pose[static_cast<size_t>(ch.node)];
        switch (ch.path) {
            case AnimPath::Translation:
                np.translation = Vec3(v);
                break;
            case AnimPath::Rotation:
                np.rotation = Quat(v.w, v.x, v.y, v.z);
                break;
            case AnimPath::Scale:
                np.scale = Vec3(v);
                break;
        }
    }
}

// Works in a single pass because parents are stored before their children, so out[par] is already
// finished. A point is scaled first, then rotated, then moved, then taken through the parent.
// Nodes beyond the end of pose use their rest pose.
void Model::NodeMatrices(const std::vector<NodePose>& pose, std::vector<Mat4>& out) const {
    out.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NodePose& p = i < pose.size() ? pose[i] : nodes[i].rest;
        Mat4 local = glm::translate(Mat4(1.f), p.translation) * glm::mat4_cast(p.rotation);
        local = glm::scale(local, p.scale);
        const int par = nodes[i].parent;
        out[i] = par >= 0 ? out[static_cast<size_t>(par)] * local : local;
    }
}

bool LoadModelMemory(const void* data, size_t size, const std::string& label, Model& out,
                     std::string& error) {
    // Cleared first, so nothing from an earlier load is left to mix with the new lists.
    out = Model();
    out.path = label;
    // Comes before the cast to unsigned int below, which could otherwise cut off a large size.
    if (size > kMaxFileBytes) {
        error = "model '" + label + "' is larger than 64 MiB";
        return false;
    }
    tinygltf::TinyGLTF loader;
    // Both hooks must be set before loading, since tinygltf calls them while it parses.
    loader.SetImageLoader(&DecodeEmbedded, nullptr);
    loader.SetFsCallbacks({&NoFileExists, &SamePath, &NoFileRead, &NoFileWrite, nullptr});
    tinygltf::Model g;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&g, &err, &warn, static_cast<const unsigned char*>(data),
                                     static_cast<unsigned int>(size), "")) {
        // tinygltf may end its message with a newline, which would break up the caller's one-line
        // error.
        if (!err.empty() && err.back() == '\n') err.pop_back();
        error = "model '" + label + "': " + (err.empty() ? "not a glTF binary file" : err);
        return false;
    }
    std::string why;
    Converter c{g, out, why};
    if (!c.Run()) {
        error = "model '" + label + "': " + why;
        // The steps append to out as they go, so a failure midway leaves a partial model, which is
        // thrown away.
        out = Model();
        return false;
    }
    return true;
}

// If the file cannot be opened or read, out is left untouched; it is reset only once
// LoadModelMemory runs.
bool LoadModelFile(const std::string& file, Model& out, std::string& error) {
    // Opened at the end, so tellg gives the length at once; seekg goes back to the start before
    // reading.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "model '" + file + "': no such file";
        return false;
    }
    const std::streamoff len = in.tellg();
    // The negative case, a failed tellg, is tested first because the cast would turn it into a
    // huge number.
    if (len < 0 || static_cast<size_t>(len) > kMaxFileBytes) {
        error = "model '" + file + "': not readable or larger than 64 MiB";
        return false;
    }
    std::vector<char> bytes(static_cast<size_t>(len));
    in.seekg(0);
    if (len > 0 && !in.read(bytes.data(), len)) {
        error = "model '" + file + "': read failed";
        return false;
    }
    return LoadModelMemory(bytes.data(), bytes.size(), file, out, error);
}

namespace {
// Holds either a model or the reason it failed to load, so failures are remembered too.
struct CacheEntry {
    std::shared_ptr<const Model> model;
    std::string error;
};
std::mutex gCacheMutex;
// Built on first use, so it also works when called while other globals are being set up. Hold
// gCacheMutex while using the returned map.
std::map<std::string, CacheEntry>& Cache() {
    static std::map<std::string, CacheEntry> c;
    return c;
}
}  // namespace

// Returns the shared model, or null with error set; on success error is not touched. A failed path
// gives the same message again without reading the file until ClearModelCache is called. The key
// is the path as given, so two spellings of one file load twice.
std::shared_ptr<const Model> LoadModel(const std::string& assetPath, std::string& error) {
    // Held during the load itself, so two threads asking for the same model load it once. Requests
    // for other models wait as well.
    std::lock_guard<std::mutex> lock(gCacheMutex);
    auto& cache = Cache();
    auto it = cache.find(assetPath);
    if (it == cache.end()) {
        CacheEntry e;
        auto m = std::make_shared<Model>();
        if (LoadModelFile(AssetPath(assetPath), *m, e.error)) {
            // Replaces the resolved file path with the one the caller asked for.
            m->path = assetPath;
            e.model = std::move(m);
        }
        it = cache.emplace(assetPath, std::move(e)).first;
    }
    if (!it->second.model) error = it->second.error;
    return it->second.model;
}

// Models still in use live on through their shared pointers. The next LoadModel reads the file
// again and returns a separate Model with new primitive ids.
void ClearModelCache() {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    Cache().clear();
}

}  // namespace eng
