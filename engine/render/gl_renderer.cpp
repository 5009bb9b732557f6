#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_texture.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/render/room.h"
#include "engine/render/room_visibility.h"
#include "engine/render/screen_fade.h"

namespace eng {

namespace {

// Lighting is worked out per vertex (exact for the flat faces a house is made of: a directional
// light and a normal-based ambient are constant over a face) and multiplied into the colour there,
// so a fragment only passes on one interpolated colour (times its texture): llvmpipe's cost per
// pixel is mostly the varyings it interpolates. Fog starts 25 m out by default, beyond most of a
// house, so it has its own variant (FOG), chosen for a draw only when part of it lies past the fog
// start: there fog runs per fragment on the linear fog amount, which interpolates exactly.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#ifdef SKINNED
// Skinned models: up to 64 joints, each a world matrix (joint pose times inverse bind), four
// weighted influences a vertex.
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uJoints[64];
#endif
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uUvXform;
uniform vec4 uTint;
uniform int uUnlit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;  // lit
#ifdef FOG
uniform vec2 uFog;  // start, 1 / (end - start); 0 scale: no fog
out float vFog;     // unclamped
#endif
void main() {
#ifdef SKINNED
    mat4 skin = aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
                aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w];
    vec4 w = skin * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(skin) * aNormal);
#else
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
#endif
    vec3 shade = vec3(1.0);
    if (uUnlit == 0) {
        float ndl = max(dot(n, uToLight), 0.0);
        shade = mix(uGround, uSky, n.y * 0.5 + 0.5) + uLightColor * ndl;
    }
#ifdef TEXTURED
    vUv = aUv * uUvXform.xy + uUvXform.zw;
#endif
    vColor = aColor * uTint;
    vColor.rgb *= shade;
    gl_Position = uViewProj * w;
#ifdef FOG
    vFog = (gl_Position.w - uFog.x) * uFog.y;
#endif
}
)";

const char* kMeshFs = R"(
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
in vec4 vColor;
#ifdef FOG
in float vFog;
uniform vec3 uFogColor;
#endif
out vec4 oColor;
void main() {
    oColor = vColor;
#ifdef TEXTURED
    oColor *= texture(uTex, vUv);
#endif
#ifdef FOG
    oColor.rgb = mix(oColor.rgb, uFogColor, clamp(vFog, 0.0, 1.0));
#endif
}
)";

// Soft sprites: particles, footprints, blob shadows and full-screen fades.
const char* kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform int uSolid;
out vec4 oColor;
void main() {
    float a = 1.0;
    if (uSolid == 0) {
        float d = length(vUv * 2.0 - 1.0);
        a = 1.0 - smoothstep(0.55, 1.0, d);
        if (a <= 0.0) discard;
    }
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Stretches the scaled screen over the window: two triangles covering the whole screen, each pixel
// taking its nearest texel (the texture's filter). A full-screen pass costs the software renderer
// about as much as a third of the scene; a bilinear filter (or glBlitFramebuffer's GL_LINEAR)
// about doubles it. Under llvmpipe an interpolated coordinate and texture() cost a quarter less
// than texelFetch at gl_FragCoord (5.1 against 4.1 ms of processor time at 1280x720).
const char* kStretchVs = R"(
out vec2 vUv;
void main() {
    // corners 0 1 2, 0 2 3 of the screen (0 bottom left, counter-clockwise)
    const int corner[6] = int[6](0, 1, 2, 0, 2, 3);
    int c = corner[gl_VertexID];
    vUv = vec2(c == 1 || c == 2 ? 1.0 : 0.0, c >= 2 ? 1.0 : 0.0);
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    oColor = texture(uTex, vUv);
}
)";

struct MeshVertex {
    Vec3 pos;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

// The world box of the local box lo..hi under `m`.
void WorldBox(const Mat4& m, const Vec3& lo, const Vec3& hi, Vec3& outLo, Vec3& outHi) {
    const Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    const Vec3 wc = Vec3(m * Vec4(c, 1.f));
    Vec3 we{0.f};
    for (int k = 0; k < 3; ++k)
        we[k] = std::abs(m[0][k]) * e.x + std::abs(m[1][k]) * e.y + std::abs(m[2][k]) * e.z;
    outLo = wc - we;
    outHi = wc + we;
}

struct SpriteVertex {
    Vec3 pos;
    Vec2 uv;
    Vec4 color;
};

GLuint Compile(GLenum type, const char* defines, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {"#version 330 core\n", defines, src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        error = std::string("shader: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* defines, const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, defines, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        error = std::string("program: ") + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

struct GlRenderer::Impl {
    // Eight variants of the mesh program: bit 0 textured, bit 1 skinned, bit 2 fog. The fog
    // variants are linked on first use (a house seen from inside needs none).
    static constexpr int kTextured = 1, kSkinned = 2, kFog = 4;
    struct MeshProgram {
        GLuint id = 0;
        GLint model, normalMat, viewProj, uvXform, tex, unlit, tint, toLight, lightColor, sky, ground,
            fogColor, fog, joints;
        bool frameSet = false;  // this camera's uniforms are loaded
    };
    std::array<MeshProgram, 8> progs{};
    bool fogFailed = false;  // a fog variant did not link: draws go without fog
    int current = -1;
    GLuint spriteProg = 0;
    // this camera's shared uniforms
    struct FrameLight {
        Vec3 toLight, color, sky, ground, fogColor;
        Vec2 fog;
    } light{};
    GLint spriteViewProj = -1, spriteSolid = -1;

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    std::array<GpuMesh, 6> primitives{};

    // A new vertex array with its vertex and index buffers filled, left bound so the caller sets
    // up the attributes of its vertex layout.
    static GpuMesh UploadMesh(const void* vertices, size_t vertexBytes,
                              const std::vector<uint32_t>& indices) {
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
        glGenBuffers(1, &g.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(indices.size());
        return g;
    }

    struct Batch {
        std::shared_ptr<Material> material;  // null: the shared untextured batch (colours baked)
        bool unlit = false;
        // Static geometry is batched per cell of the floor plan (kCullCell metres square) so a
        // camera draws only the cells in its view (and within its staticReach: vertices are what
        // the software renderer pays most for); things larger than a cell (walls, floors, the
        // lawn) share the uncelled batch, always drawn, last.
        bool celled = false;
        // The rooms its things may be seen from (RoomVisibility::NodesOf); hidden with them.
        RoomVisibility::Nodes nodes = RoomVisibility::kEvery;
        // Walls, floors and what else bounds rooms (uncelled, or in more than one room): drawn
        // after what stands in the nearest of its rooms.
        bool shell = true;
        Vec3 lo{0.f}, hi{0.f};  // world bounds
        // its triangles in staticMesh: `count` indices from index `first`
        GLsizei first = 0, count = 0;
        std::vector<MeshVertex> verts;
        std::vector<uint32_t> idx;
    };
    std::vector<Batch> batches;
    // Every static batch's vertices and indices in one buffer pair: consecutive batches drawn with
    // the same program and look go out as one glMultiDrawElements (under llvmpipe each draw call
    // costs the calling thread about as much as a hundred triangles).
    GpuMesh staticMesh;
    std::vector<GLsizei> runCounts;
    std::vector<const void*> runOffsets;
    uint64_t builtVersion = 0;
    struct StaticEntry {
        MeshRenderer* r;
        Mat4 m;
        uint64_t rev;
    };
    std::vector<StaticEntry> staticCache;
    struct StaticModelEntry {
        ModelRenderer* r;
        Mat4 m;
        uint64_t rev;
    };
    std::vector<StaticModelEntry> staticModelCache;
    // GPU copies of model primitives, by primitive id (models live for the run).
    std::unordered_map<uint64_t, GpuMesh> modelMeshes;
    std::vector<Mat4> jointScratch;
    // the primitives' own bounds
    std::array<std::pair<Vec3, Vec3>, 6> primitiveBounds{};

    // The house's rooms, and what the camera being drawn sees of them.
    RoomVisibility rooms;
    uint64_t roomsVersion = 0;
    std::vector<Mat4> roomPoses;
    bool warnedRooms = false;
    // PH_DRAW_EVERY_ROOM=1: rooms hide nothing (to compare pictures with and without them)
    const bool everyRoom = [] {
        const char* v = std::getenv("PH_DRAW_EVERY_ROOM");
        return v && *v && std::string_view(v) != "0";
    }();
    // per camera: the static batches to draw, in order (DrawOrder)
    struct Drawn {
        int steps;
        bool shell;
        float distance;
        size_t batch;
    };
    std::vector<Drawn> drawOrder;
    // per camera: whether each of rs.models.items may show, and whether fog may reach it
    std::vector<char> modelShown, modelFogged;

    GLuint spriteVao = 0, spriteVbo = 0;
    GLuint dynVao = 0, dynVbo = 0, dynEbo = 0;
    std::array<std::vector<MeshVertex>, 2> dynVerts;  // lit, unlit
    std::array<std::vector<uint32_t>, 2> dynIdx;
    std::vector<SpriteVertex> sprites;
    GLuint whiteTex = 0;
    RenderStats stats;
    bool warnedTarget = false;
    // Unique per renderer instance: GL names of textures and targets made by another (dead)
    // context are not ours.
    uint64_t generation = [] {
        static uint64_t next = 0;
        return ++next;
    }();

    // The screen cameras' picture at a resolution scale under 1, stretched onto the screen after
    // them (kStretchFs; its program is made the first time a scale under 1 is drawn).
    struct ScaledScreen {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
    } scaled;
    // What DrawScene left for FinishScene.
    struct Pending {
        bool open = false, scaled = false, drewScreen = false, drewScaled = false;
        int width = 0, height = 0;
    } pending;
    GLuint stretchProg = 0;
    float veil = 0.f;  // SetSceneVeil's, for the coming FinishScene
    bool stretchFailed = false;
    float scale = 1.f;

    // frame state
    Vec3 camPos{0.f};
    Mat4 viewProj{1.f};
    Vec3 camRight{1.f, 0.f, 0.f}, camUp{0.f, 1.f, 0.f};

    ~Impl() {
        auto free = [](GpuMesh& m) {
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
            if (m.vbo) glDeleteBuffers(1, &m.vbo);
            if (m.ebo) glDeleteBuffers(1, &m.ebo);
            m = {};
        };
        for (auto& p : primitives) free(p);
        free(staticMesh);
        for (auto& [id, m] : modelMeshes) free(m);
        if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
        if (dynVao) glDeleteVertexArrays(1, &dynVao);
        if (dynVbo) glDeleteBuffers(1, &dynVbo);
        if (dynEbo) glDeleteBuffers(1, &dynEbo);
        if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
        if (whiteTex) glDeleteTextures(1, &whiteTex);
        FreeScaled();
        for (auto& p : progs)
            if (p.id) glDeleteProgram(p.id);
        if (spriteProg) glDeleteProgram(spriteProg);
        if (stretchProg) glDeleteProgram(stretchProg);
    }

    static void SetupMeshAttribs(bool withColor) {
        const auto stride = static_cast<GLsizei>(withColor ? sizeof(MeshVertex) : sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        if (withColor) {
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
        } else {
            glDisableVertexAttribArray(3);
        }
    }

    // Links mesh program variant `i`; false with `error` when it does not link.
    bool LinkMesh(int i, std::string& error) {
        std::string defines;
        if (i & kTextured) defines += "#define TEXTURED 1\n";
        if (i & kSkinned) defines += "#define SKINNED 1\n";
        if (i & kFog) defines += "#define FOG 1\n";
        MeshProgram& p = progs[static_cast<size_t>(i)];
        p.id = Link(defines.c_str(), kMeshVs, kMeshFs, error);
        if (!p.id) return false;
        {
            auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
            p.model = u("uModel");
            p.normalMat = u("uNormalMat");
            p.viewProj = u("uViewProj");
            p.uvXform = u("uUvXform");
            p.tex = u("uTex");
            p.unlit = u("uUnlit");
            p.tint = u("uTint");
            p.toLight = u("uToLight");
            p.lightColor = u("uLightColor");
            p.sky = u("uSky");
            p.ground = u("uGround");
            p.fogColor = u("uFogColor");
            p.fog = u("uFog");
            p.joints = u("uJoints");
        }
        return true;
    }

    bool Init(std::string& error) {
        for (int i = 0; i < kFog; ++i)
            if (!LinkMesh(i, error)) return false;
        spriteProg = Link("", kSpriteVs, kSpriteFs, error);
        if (!spriteProg) return false;
        spriteViewProj = glGetUniformLocation(spriteProg, "uViewProj");
        spriteSolid = glGetUniformLocation(spriteProg, "uSolid");
        for (int i = 0; i < 6; ++i) {
            const MeshData& md = PrimitiveMesh(static_cast<PrimitiveType>(i));
            primitives[static_cast<size_t>(i)] =
                UploadMesh(md.vertices.data(), md.vertices.size() * sizeof(Vertex), md.indices);
            Vec3 lo(0.f), hi(0.f);
            if (!md.vertices.empty()) lo = hi = md.vertices.front().position;
            for (const Vertex& v : md.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            primitiveBounds[static_cast<size_t>(i)] = {lo, hi};
            SetupMeshAttribs(false);
        }
        glGenVertexArrays(1, &dynVao);
        glBindVertexArray(dynVao);
        glGenBuffers(1, &dynVbo);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
        glGenBuffers(1, &dynEbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynEbo);
        SetupMeshAttribs(true);
        glGenVertexArrays(1, &spriteVao);
        glBindVertexArray(spriteVao);
        glGenBuffers(1, &spriteVbo);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(20));
        glBindVertexArray(0);
        const uint32_t white = 0xffffffffu;
        GlTextureOptions plain;
        plain.smooth = false;
        whiteTex = UploadGlTexture(1, 1, reinterpret_cast<const uint8_t*>(&white), 0, plain);
        return true;
    }

    GLuint TextureOf(const Texture& t) {
        if (t.gpuOwner != generation) {
            t.gpuId = 0;
            t.gpuOwner = generation;
        }
        if (t.gpuId && t.gpuRevision == t.revision) return t.gpuId;
        if (t.width <= 0 || t.height <= 0 ||
            t.pixels.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
            return whiteTex;
        GlTextureOptions o;
        o.repeat = t.repeat;
        o.smooth = t.smooth;
        t.gpuId = UploadGlTexture(t.width, t.height, t.pixels.data(), t.gpuId, o);
        t.gpuRevision = t.revision;
        return t.gpuId;
    }

    // Appends `r`'s mesh in world space with `color` baked in (and world UVs when it asks).
    static void AppendWorld(std::vector<MeshVertex>& verts, std::vector<uint32_t>& idx, MeshRenderer& r,
                            const Vec4& color) {
        const Mat4& m = r.transform().localToWorld();
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        const MeshData& md = PrimitiveMesh(r.primitive());
        const auto base = static_cast<uint32_t>(verts.size());
        for (const Vertex& v : md.vertices) {
            MeshVertex o;
            o.pos = Vec3(m * Vec4(v.position, 1.f));
            o.normal = glm::normalize(nm * v.normal);
            o.uv = v.uv;
            if (r.uvTile > 0.f) {
                const Vec3 an = glm::abs(o.normal);
                const Vec3 p = o.pos / r.uvTile;
                if (an.y >= an.x && an.y >= an.z)
                    o.uv = {p.x, p.z};
                else if (an.x >= an.z)
                    o.uv = {p.z, p.y};
                else
                    o.uv = {p.x, p.y};
            }
            o.color = color;
            verts.push_back(o);
        }
        for (uint32_t i : md.indices) idx.push_back(base + i);
    }

    static const std::shared_ptr<Material>& MaterialOf(const Model& m, const ModelPrimitive& p) {
        return p.material >= 0 ? m.materials[static_cast<size_t>(p.material)] : DefaultModelMaterial();
    }

    // Appends a model primitive transformed by `m`, its vertex colours times `tint`.
    static void AppendModelWorld(std::vector<MeshVertex>& verts, std::vector<uint32_t>& idx,
                                 const ModelPrimitive& p, const Mat4& m, const Vec4& tint) {
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        const auto base = static_cast<uint32_t>(verts.size());
        for (const ModelVertex& v : p.vertices) {
            MeshVertex o;
            o.pos = Vec3(m * Vec4(v.position, 1.f));
            o.normal = glm::normalize(nm * v.normal);
            o.uv = v.uv;
            o.color = v.color * tint;
            verts.push_back(o);
        }
        for (uint32_t i : p.indices) idx.push_back(base + i);
    }

    // The GPU copy of a model primitive, made on first use.
    const GpuMesh& ModelMesh(const ModelPrimitive& p) {
        auto it = modelMeshes.find(p.id);
        if (it != modelMeshes.end()) return it->second;
        const GpuMesh g = UploadMesh(p.vertices.data(), p.vertices.size() * sizeof(ModelVertex), p.indices);
        const auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
        auto at = [](size_t off) { return reinterpret_cast<void*>(off); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, color)));
        glEnableVertexAttribArray(4);
        glVertexAttribIPointer(4, 4, GL_UNSIGNED_BYTE, stride, at(offsetof(ModelVertex, joints)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, weights)));
        glBindVertexArray(0);
        return modelMeshes.emplace(p.id, g).first->second;
    }

    // Draws the moving models (and the transparent parts of static ones when `transparentPass`).
    void DrawModels(RenderScene& rs, const Camera& cam, bool transparentPass) {
        for (size_t mi = 0; mi < rs.models.items.size(); ++mi) {
            ModelRenderer* r = rs.models.items[mi];
            const Model* model = r->loaded();
            if (!model || !(r->gameObject().layer() & cam.cullingMask)) continue;
            if (r->isStatic && !transparentPass) continue;
            if (!modelShown[mi]) continue;
            const Mat4& world = r->transform().localToWorld();
            const auto& mats = r->NodeMatrices();
            for (size_t ni = 0; ni < model->nodes.size(); ++ni) {
                const ModelNode& node = model->nodes[ni];
                if (node.mesh < 0) continue;
                bool jointsSet = false;
                for (const ModelPrimitive& p : model->meshes[static_cast<size_t>(node.mesh)].primitives) {
                    const Material& mat = *MaterialOf(*model, p);
                    if (mat.transparent() != transparentPass) continue;
                    const bool skinned = p.skinned && node.skin >= 0;
                    MeshProgram& prog =
                        SetMaterial(mat, mat.color() * r->color, skinned, modelFogged[mi] != 0);
                    if (skinned) {
                        if (!jointsSet) {
                            const ModelSkin& skin = model->skins[static_cast<size_t>(node.skin)];
                            jointScratch.resize(skin.joints.size());
                            for (size_t j = 0; j < skin.joints.size(); ++j)
                                jointScratch[j] =
                                    world * mats[static_cast<size_t>(skin.joints[j])] * skin.inverseBind[j];
                            jointsSet = true;
                        }
                        glUniformMatrix4fv(prog.joints, static_cast<GLsizei>(jointScratch.size()), GL_FALSE,
                                           &jointScratch[0][0][0]);
                    } else {
                        const Mat4 m = world * mats[ni];
                        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
                        glUniformMatrix4fv(prog.model, 1, GL_FALSE, &m[0][0]);
                        glUniformMatrix3fv(prog.normalMat, 1, GL_FALSE, &nm[0][0]);
                    }
                    const GpuMesh& g = ModelMesh(p);
                    glBindVertexArray(g.vao);
                    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                    ++stats.drawCalls;
                    stats.triangles += g.count / 3;
                }
            }
        }
    }

    static bool Batchable(MeshRenderer* r) { return r->isStatic && !r->material()->transparent(); }

    // How far a posed character may reach past its rest pose's bounds (arms out, a fall).
    static constexpr float kPoseReach = 0.4f;

    // Whether a world box may show in the camera being drawn: in its view and not in a hidden room.
    bool MayShow(const Vec3& lo, const Vec3& hi) const {
        if (!BoxInView(lo, hi, 0.f)) return false;
        return rooms.empty() || rooms.Visible(rooms.NodesOf(lo, hi), lo, hi);
    }

    bool RendererMayShow(MeshRenderer& r) const {
        const auto& [lo, hi] = primitiveBounds[static_cast<size_t>(r.primitive())];
        Vec3 wlo, whi;
        WorldBox(r.transform().localToWorld(), lo, hi, wlo, whi);
        return MayShow(wlo, whi);
    }

    // Decides for this camera which models may show (their posed bounds: the rest pose's, widened).
    void CullModels(RenderScene& rs) {
        modelShown.assign(rs.models.items.size(), 1);
        modelFogged.assign(rs.models.items.size(), 1);
        for (size_t i = 0; i < rs.models.items.size(); ++i) {
            ModelRenderer* r = rs.models.items[i];
            const Model* model = r->loaded();
            if (!model || !(model->boundsMin.x <= model->boundsMax.x)) continue;
            Vec3 lo, hi;
            WorldBox(r->transform().localToWorld(), model->boundsMin, model->boundsMax, lo, hi);
            if (!r->isStatic) {
                lo -= kPoseReach;
                hi += kPoseReach;
            }
            modelShown[i] = MayShow(lo, hi) ? 1 : 0;
            modelFogged[i] = Fogged(lo, hi) ? 1 : 0;
        }
    }

    // Walls faded to see through (ObstructionFader makes what hides the player transparent) join
    // the rooms on their two sides for this frame.
    void CollectWindows(RenderScene& rs) {
        std::vector<std::pair<Vec3, Vec3>> windows;
        for (MeshRenderer* r : rs.renderers.items) {
            if (!r->material()->transparent()) continue;
            const auto& [lo, hi] = primitiveBounds[static_cast<size_t>(r->primitive())];
            Vec3 wlo, whi;
            WorldBox(r->transform().localToWorld(), lo, hi, wlo, whi);
            const RoomVisibility::Nodes nodes = rooms.NodesOf(wlo, whi);
            if (nodes & (nodes - 1)) windows.emplace_back(wlo, whi);  // more than one room
        }
        rooms.SetWindows(std::move(windows));
    }

    // True when the rooms joined, left or moved since the room graph was made.
    bool RoomsDirty(RenderScene& rs) const {
        if (roomsVersion != rs.roomVersion || roomPoses.size() != rs.rooms.items.size()) return true;
        for (size_t i = 0; i < roomPoses.size(); ++i)
            if (rs.rooms.items[i]->transform().localToWorld() != roomPoses[i]) return true;
        return false;
    }

    void BuildRooms(RenderScene& rs) {
        roomsVersion = rs.roomVersion;
        roomPoses.clear();
        std::vector<RoomShape> shapes;
        float margin = 0.f;
        bool aligned = true;
        for (Room* room : rs.rooms.items) {
            const Mat4& m = room->transform().localToWorld();
            roomPoses.push_back(m);
            // Rooms are boxes on the world axes: turned or mirrored ones cannot be used.
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    if ((c == k && !(m[c][k] > 1e-4f)) || (c != k && std::abs(m[c][k]) > 1e-4f))
                        aligned = false;
            if (!(room->size.x > 0.f && room->size.y > 0.f && room->size.z > 0.f)) continue;
            const Vec3 half{room->size.x * 0.5f, 0.f, room->size.z * 0.5f};
            RoomShape sh;
            sh.lo = Vec3(m * Vec4(-half, 1.f));
            sh.hi = Vec3(m * Vec4(half.x, room->size.y, half.z, 1.f));
            sh.floor = room->floor;
            for (int k = 0; k < 4; ++k) sh.walls[static_cast<size_t>(k)] = room->walls[k] > 0.5f;
            for (const Vec3& d : room->doorways) {
                const float scale = d.x < 1.5f ? m[0][0] : m[2][2];  // north/south run along X
                sh.doorways.push_back({d.x, d.y * scale, d.z * scale});
            }
            margin = std::max(margin, room->wallThickness * std::max(m[0][0], m[2][2]));
            shapes.push_back(std::move(sh));
        }
        if (everyRoom) shapes.clear();
        if (!aligned) {
            if (!warnedRooms)
                log::Warn(
                    "a room is turned off the world axes: nothing is left out for being in a hidden room");
            warnedRooms = true;
            shapes.clear();
        }
        rooms.Build(std::move(shapes), margin);
    }

    // True when the set of static renderers, their poses or their looks changed since the last build.
    bool StaticDirty(RenderScene& rs) {
        if (builtVersion != rs.staticVersion) return true;
        for (const auto& e : staticCache)
            if (e.r->transform().localToWorld() != e.m || e.r->revision() != e.rev) return true;
        for (const auto& e : staticModelCache)
            if (e.r->transform().localToWorld() != e.m || e.r->revision() != e.rev) return true;
        return false;
    }

    void BuildBatches(RenderScene& rs) {
        if (staticMesh.vao) glDeleteVertexArrays(1, &staticMesh.vao);
        if (staticMesh.vbo) glDeleteBuffers(1, &staticMesh.vbo);
        if (staticMesh.ebo) glDeleteBuffers(1, &staticMesh.ebo);
        staticMesh = {};
        batches.clear();
        staticCache.clear();
        staticModelCache.clear();
        constexpr float kCullCell = 4.f;
        constexpr int kUncelled = std::numeric_limits<int>::min();
        std::map<std::tuple<const Material*, bool, RoomVisibility::Nodes, int, int>, size_t> index;
        // `centre` and `extent` (world, metres) place the item in its cell, `nodes` with its rooms.
        auto batchOf = [&](const std::shared_ptr<Material>& mat, const Vec3& centre, const Vec3& extent,
                           RoomVisibility::Nodes nodes) -> Batch& {
            const bool textured = mat->mainTexture() != nullptr;
            const bool celled = std::max(extent.x, extent.z) <= kCullCell;
            const int cx = celled ? static_cast<int>(std::floor(centre.x / kCullCell)) : kUncelled;
            const int cz = celled ? static_cast<int>(std::floor(centre.z / kCullCell)) : kUncelled;
            const auto key = std::make_tuple(textured ? mat.get() : nullptr, mat->unlit(), nodes, cx, cz);
            auto it = index.find(key);
            if (it == index.end()) {
                it = index.emplace(key, batches.size()).first;
                batches.push_back({});
                batches.back().material = textured ? mat : nullptr;
                batches.back().unlit = mat->unlit();
                batches.back().celled = celled;
                batches.back().nodes = nodes;
                batches.back().shell = !celled || (nodes & (nodes - 1)) != 0;
            }
            return batches[it->second];
        };
        // Small things first and the big ground last inside a batch: llvmpipe then rejects most
        // hidden ground pixels by depth before shading them.
        struct Item {
            float size;
            MeshRenderer* mesh;
            ModelRenderer* model;
        };
        std::vector<Item> order;
        for (MeshRenderer* r : rs.renderers.items) {
            if (!Batchable(r)) continue;
            const Vec3 sc = r->transform().lossyScale();
            order.push_back({sc.x * sc.y * sc.z + sc.x * sc.z, r, nullptr});
        }
        for (ModelRenderer* r : rs.models.items) {
            if (!r->isStatic || !r->loaded()) continue;
            const Vec3 sc = r->transform().lossyScale() * (r->loaded()->boundsMax - r->loaded()->boundsMin);
            order.push_back({sc.x * sc.y * sc.z + sc.x * sc.z, nullptr, r});
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const Item& a, const Item& b) { return a.size < b.size; });
        for (const Item& item : order) {
            if (MeshRenderer* r = item.mesh) {
                const auto& mat = r->material();
                const bool textured = mat->mainTexture() != nullptr;
                const auto& [plo, phi] = primitiveBounds[static_cast<size_t>(r->primitive())];
                Vec3 lo, hi;
                WorldBox(r->transform().localToWorld(), plo, phi, lo, hi);
                Batch& b = batchOf(mat, r->transform().position(), glm::abs(r->transform().lossyScale()),
                                   rooms.NodesOf(lo, hi));
                AppendWorld(b.verts, b.idx, *r, textured ? Vec4(1.f) : mat->color());
                staticCache.push_back({r, r->transform().localToWorld(), r->revision()});
                continue;
            }
            ModelRenderer& r = *item.model;
            const Model& model = *r.loaded();
            const Mat4& world = r.transform().localToWorld();
            const auto& mats = r.NodeMatrices();
            const Vec3 centre = Vec3(world * Vec4((model.boundsMin + model.boundsMax) * 0.5f, 1.f));
            const Vec3 extent = glm::abs(r.transform().lossyScale() * (model.boundsMax - model.boundsMin));
            // the room of the whole model, from its vertices as placed
            Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            for (size_t ni = 0; ni < model.nodes.size(); ++ni) {
                const int mi = model.nodes[ni].mesh;
                if (mi < 0) continue;
                const Mat4 m = world * mats[ni];
                for (const ModelPrimitive& p : model.meshes[static_cast<size_t>(mi)].primitives)
                    for (const ModelVertex& v : p.vertices) {
                        const Vec3 w = Vec3(m * Vec4(v.position, 1.f));
                        lo = glm::min(lo, w);
                        hi = glm::max(hi, w);
                    }
            }
            const RoomVisibility::Nodes nodes = lo.x <= hi.x ? rooms.NodesOf(lo, hi) : RoomVisibility::kEvery;
            for (size_t ni = 0; ni < model.nodes.size(); ++ni) {
                const int mi = model.nodes[ni].mesh;
                if (mi < 0) continue;
                const Mat4 m = world * mats[ni];
                for (const ModelPrimitive& p : model.meshes[static_cast<size_t>(mi)].primitives) {
                    const auto& mat = MaterialOf(model, p);
                    if (mat->transparent()) continue;  // drawn with the moving models
                    const bool textured = mat->mainTexture() != nullptr;
                    Batch& b = batchOf(mat, centre, extent, nodes);
                    AppendModelWorld(b.verts, b.idx, p, m, textured ? r.color : r.color * mat->color());
                }
            }
            staticModelCache.push_back({&r, world, r.revision()});
        }
        for (auto& b : batches) {
            if (b.verts.empty()) continue;
            b.lo = b.hi = b.verts.front().pos;
            for (const MeshVertex& v : b.verts) {
                b.lo = glm::min(b.lo, v.pos);
                b.hi = glm::max(b.hi, v.pos);
            }
        }
        // textured batches before the colour batches, the celled before the uncelled, and those by
        // their spread over the floor plan, so the one with the ground under the house comes last
        // (llvmpipe then rejects most hidden ground pixels by depth before shading them)
        auto spread = [](const Batch& b) { return (b.hi.x - b.lo.x) * (b.hi.z - b.lo.z); };
        std::stable_sort(batches.begin(), batches.end(), [&](const Batch& a, const Batch& b) {
            if ((a.material != nullptr) != (b.material != nullptr)) return a.material != nullptr;
            if (a.celled != b.celled) return a.celled;
            return !a.celled && spread(a) < spread(b);
        });
        std::vector<MeshVertex> verts;
        std::vector<uint32_t> idx;
        for (auto& b : batches) {
            const auto base = static_cast<uint32_t>(verts.size());
            b.first = static_cast<GLsizei>(idx.size());
            b.count = static_cast<GLsizei>(b.idx.size());
            verts.insert(verts.end(), b.verts.begin(), b.verts.end());
            for (uint32_t i : b.idx) idx.push_back(base + i);
            b.verts.clear();
            b.verts.shrink_to_fit();
            b.idx.clear();
            b.idx.shrink_to_fit();
        }
        if (!idx.empty()) {
            staticMesh = UploadMesh(verts.data(), verts.size() * sizeof(MeshVertex), idx);
            SetupMeshAttribs(true);
        }
        glBindVertexArray(0);
        builtVersion = rs.staticVersion;
    }

    // False when the box lies wholly outside one plane of this camera's view volume, or farther
    // than `reach` (> 0) from the camera.
    bool BoxInView(const Vec3& lo, const Vec3& hi, float reach) const {
        const Vec3 nearest = glm::clamp(camPos, lo, hi);
        if (reach > 0.f && glm::dot(nearest - camPos, nearest - camPos) > reach * reach) return false;
        int out[6] = {0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 8; ++i) {
            const Vec4 c =
                viewProj * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f);
            out[0] += c.x < -c.w;
            out[1] += c.x > c.w;
            out[2] += c.y < -c.w;
            out[3] += c.y > c.w;
            out[4] += c.z < -c.w;
            out[5] += c.z > c.w;
        }
        for (int n : out)
            if (n == 8) return false;
        return true;
    }

    void SetLight(RenderScene& rs) {
        Light* l = nullptr;
        for (Light* x : rs.lights.items)
            if (x->isActiveAndEnabled()) {
                l = x;
                break;
            }
        FrameLight f{glm::normalize(Vec3(0.35f, 0.8f, -0.45f)),
                     {1.f, 0.96f, 0.88f},
                     {0.5f, 0.55f, 0.65f},
                     {0.35f, 0.32f, 0.28f},
                     {0.7f, 0.76f, 0.84f},
                     {25.f, 80.f}};
        if (l) {
            f = {-l->direction(), l->color * std::max(0.f, l->intensity),
                 l->ambientSky,   l->ambientGround,
                 l->fogColor,     {l->fogStart, l->fogEnd}};
        }
        // start and 1 / length; a zero scale turns fog off
        f.fog = f.fog.y > f.fog.x ? Vec2(f.fog.x, 1.f / (f.fog.y - f.fog.x)) : Vec2(0.f, 0.f);
        light = f;
        for (auto& p : progs) p.frameSet = false;
        current = -1;
    }

    // True when fog may show on part of the world box lo..hi: some of it lies past the fog start
    // in view depth (clip w, linear in the world position, so the box's corners bound it).
    bool Fogged(const Vec3& lo, const Vec3& hi) const {
        if (!(light.fog.y > 0.f)) return false;
        float far = -std::numeric_limits<float>::max();
        for (int i = 0; i < 8; ++i) {
            const Vec3 c{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            far = std::max(
                far, viewProj[0][3] * c.x + viewProj[1][3] * c.y + viewProj[2][3] * c.z + viewProj[3][3]);
        }
        return far > light.fog.x;
    }

    MeshProgram& Use(bool textured, bool skinned = false, bool fog = false) {
        int i = (textured ? kTextured : 0) + (skinned ? kSkinned : 0) + (fog ? kFog : 0);
        if (fog && !progs[static_cast<size_t>(i)].id && !fogFailed) {
            std::string error;
            if (!LinkMesh(i, error)) {
                log::Error("the fog variant of the mesh program did not link ({}); drawing without fog",
                           error);
                fogFailed = true;
            }
        }
        if (!progs[static_cast<size_t>(i)].id) i &= ~kFog;
        MeshProgram& p = progs[static_cast<size_t>(i)];
        if (current != i) {
            glUseProgram(p.id);
            current = i;
        }
        if (!p.frameSet) {
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
            glUniform3fv(p.toLight, 1, &light.toLight.x);
            glUniform3fv(p.lightColor, 1, &light.color.x);
            glUniform3fv(p.sky, 1, &light.sky.x);
            glUniform3fv(p.ground, 1, &light.ground.x);
            glUniform3fv(p.fogColor, 1, &light.fogColor.x);
            glUniform2fv(p.fog, 1, &light.fog.x);
            glUniform1i(p.tex, 0);
            p.frameSet = true;
        }
        return p;
    }

    // Selects the program for `m` and loads its look; returns the program for the draw's matrices.
    MeshProgram& SetMaterial(const Material& m, const Vec4& tint, bool skinned, bool fog) {
        MeshProgram& p = Use(m.mainTexture() != nullptr, skinned, fog);
        glUniform4fv(p.tint, 1, &tint.x);
        glUniform1i(p.unlit, m.unlit() ? 1 : 0);
        const Vec4 uvx{m.mainTextureScale(), m.mainTextureOffset()};
        glUniform4fv(p.uvXform, 1, &uvx.x);
        if (m.mainTexture()) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureOf(*m.mainTexture()));
        }
        return p;
    }

    void DrawRenderer(MeshRenderer* r) {
        const Mat4& m = r->transform().localToWorld();
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        const Material& mat = *r->material();
        const auto& [lo, hi] = primitiveBounds[static_cast<size_t>(r->primitive())];
        Vec3 wlo, whi;
        WorldBox(m, lo, hi, wlo, whi);
        MeshProgram& p = SetMaterial(mat, mat.color(), false, Fogged(wlo, whi));
        glUniformMatrix4fv(p.model, 1, GL_FALSE, &m[0][0]);
        glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &nm[0][0]);
        const GpuMesh& g = primitives[static_cast<size_t>(r->primitive())];
        glBindVertexArray(g.vao);
        glVertexAttrib4f(3, 1.f, 1.f, 1.f, 1.f);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.count / 3;
    }

    // The static batches this camera draws (in view, in a seen room), in the order that lets the
    // depth test reject most hidden pixels before llvmpipe shades them: rooms by the portals
    // between them and the camera, in each room what stands in it before the walls and floors
    // around it, and each of those near to far (docs/render.md, "Draw order").
    const std::vector<Drawn>& DrawOrder(const Camera& cam) {
        drawOrder.clear();
        for (size_t i = 0; i < batches.size(); ++i) {
            const Batch& b = batches[i];
            if (!BoxInView(b.lo, b.hi, b.celled ? cam.staticReach : 0.f)) continue;
            if (!rooms.Visible(b.nodes, b.lo, b.hi)) continue;
            const Vec3 nearest = glm::clamp(camPos, b.lo, b.hi);
            drawOrder.push_back({std::max(0, rooms.Steps(b.nodes)), b.shell,
                                 glm::dot(nearest - camPos, nearest - camPos), i});
        }
        // From outside (over the open tops, in the garden) the outer walls are the outside's shell
        // as much as the rooms': there rooms are not ordered, only content before shell.
        const bool fromOutside = !rooms.empty() && rooms.Steps(rooms.outside()) == 0;
        std::sort(drawOrder.begin(), drawOrder.end(), [&](const Drawn& a, const Drawn& b) {
            if (!fromOutside && a.steps != b.steps) return a.steps < b.steps;
            if (a.shell != b.shell) return !a.shell;
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.batch < b.batch;
        });
        return drawOrder;
    }

    void AddSprite(const Vec3& c, const Vec3& ax, const Vec3& ay, const Vec4& color) {
        const SpriteVertex v0{c - ax - ay, {0.f, 0.f}, color}, v1{c + ax - ay, {1.f, 0.f}, color};
        const SpriteVertex v2{c + ax + ay, {1.f, 1.f}, color}, v3{c - ax + ay, {0.f, 1.f}, color};
        sprites.insert(sprites.end(), {v0, v1, v2, v0, v2, v3});
    }

    void FlushSprites(bool solid) {
        if (sprites.empty()) return;
        glUseProgram(spriteProg);
        current = -1;
        glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform1i(spriteSolid, solid ? 1 : 0);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)),
                     sprites.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(sprites.size() / 3);
        sprites.clear();
    }

    void DrawCamera(RenderScene& rs, Camera& cam, int width, int height) {
        const Vec4 vp = cam.viewport;
        const int x = static_cast<int>(vp.x * static_cast<float>(width)),
                  y = static_cast<int>(vp.y * static_cast<float>(height));
        const int w = std::max(1, static_cast<int>(vp.z * static_cast<float>(width)));
        const int h = std::max(1, static_cast<int>(vp.w * static_cast<float>(height)));
        glViewport(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        if (cam.clearDepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        } else {
            glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        ++stats.cameras;

        const Mat4 view = cam.ViewMatrix();
        viewProj = cam.ProjectionMatrix(static_cast<float>(w) / static_cast<float>(h)) * view;
        camPos = cam.transform().position();
        camRight = cam.transform().right();
        camUp = cam.transform().up();
        if (!rooms.empty()) {
            // from the camera to its near plane's corners
            const float n = std::max(cam.nearClip, 1e-4f);
            const float halfH = n * std::tan(glm::radians(glm::clamp(cam.fieldOfView, 1.f, 179.f)) * 0.5f);
            const float halfW = halfH * static_cast<float>(w) / static_cast<float>(h);
            rooms.See(viewProj, camPos, std::sqrt(n * n + halfH * halfH + halfW * halfW));
            stats.roomsSeen += rooms.roomsSeen();
        }
        CullModels(rs);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // the view mirrors X (our world is left-handed)
        glDisable(GL_BLEND);
        SetLight(rs);

        // The moving models first (the player stands nearest the play camera), then the moving
        // opaque renderers and the static batches near to far.
        DrawModels(rs, cam, false);
        std::vector<std::pair<float, MeshRenderer*>> transparent;
        for (MeshRenderer* r : rs.renderers.items) {
            if (!(r->gameObject().layer() & cam.cullingMask)) continue;
            if (r->material()->transparent()) {
                if (!RendererMayShow(*r)) continue;
                transparent.push_back({glm::length(r->transform().position() - camPos), r});
                continue;
            }
            if (Batchable(r)) continue;
            if (!RendererMayShow(*r)) continue;
            const Material& mat = *r->material();
            if (mat.mainTexture()) {
                DrawRenderer(r);
                continue;
            }
            AppendWorld(dynVerts[mat.unlit() ? 1 : 0], dynIdx[mat.unlit() ? 1 : 0], *r, mat.color());
        }
        const Mat4 ident(1.f);
        const glm::mat3 identN(1.f);
        // Moving colour-only renderers (characters, doors) go out as one stream per frame: llvmpipe
        // pays more per draw call than for transforming a few thousand vertices here.
        for (int k = 0; k < 2; ++k) {
            if (dynIdx[k].empty()) continue;
            Material plain;
            plain.SetUnlit(k == 1);
            Vec3 lo = dynVerts[k].front().pos, hi = lo;
            for (const MeshVertex& v : dynVerts[k]) {
                lo = glm::min(lo, v.pos);
                hi = glm::max(hi, v.pos);
            }
            MeshProgram& p = SetMaterial(plain, Vec4(1.f), false, Fogged(lo, hi));
            glUniformMatrix4fv(p.model, 1, GL_FALSE, &ident[0][0]);
            glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &identN[0][0]);
            glBindVertexArray(dynVao);
            glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynVerts[k].size() * sizeof(MeshVertex)),
                         dynVerts[k].data(), GL_STREAM_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynEbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynIdx[k].size() * 4),
                         dynIdx[k].data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(dynIdx[k].size()), GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(dynIdx[k].size() / 3);
            dynVerts[k].clear();
            dynIdx[k].clear();
        }

        // static batches, those out of view, beyond the reach (cells) or in hidden rooms left out;
        // runs of them with one look (material, unlit, fog) in one call
        static const std::vector<Drawn> kNone;
        const std::vector<Drawn>& order = staticMesh.vao ? DrawOrder(cam) : kNone;
        if (!order.empty()) glBindVertexArray(staticMesh.vao);
        for (size_t i = 0; i < order.size();) {
            const Batch& b = batches[order[i].batch];
            const bool fog = Fogged(b.lo, b.hi);
            runCounts.clear();
            runOffsets.clear();
            size_t j = i;
            for (; j < order.size(); ++j) {
                const Batch& o = batches[order[j].batch];
                if (j > i && (o.material != b.material || o.unlit != b.unlit || Fogged(o.lo, o.hi) != fog))
                    break;
                runCounts.push_back(o.count);
                runOffsets.push_back(
                    reinterpret_cast<const void*>(static_cast<size_t>(o.first) * sizeof(uint32_t)));
                stats.triangles += o.count / 3;
            }
            i = j;
            Material plain;
            plain.SetUnlit(b.unlit);
            MeshProgram& p = b.material ? SetMaterial(*b.material, b.material->color(), false, fog)
                                        : SetMaterial(plain, Vec4(1.f), false, fog);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, &ident[0][0]);
            glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &identN[0][0]);
            glMultiDrawElements(GL_TRIANGLES, runCounts.data(), GL_UNSIGNED_INT, runOffsets.data(),
                                static_cast<GLsizei>(runCounts.size()));
            ++stats.drawCalls;
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // sprites are seen from either side
        // blob shadows under characters
        bool blobs = true;
        for (Light* l : rs.lights.items)
            if (l->isActiveAndEnabled()) {
                blobs = l->blobShadows;
                break;
            }
        if (blobs) {
            for (size_t mi = 0; mi < rs.models.items.size(); ++mi) {
                ModelRenderer* mr = rs.models.items[mi];
                if (mr->shadowRadius <= 0.f || !(mr->gameObject().layer() & cam.cullingMask) ||
                    !modelShown[mi])
                    continue;
                const float rad = mr->shadowRadius;
                Vec3 p = mr->transform().position();
                p.y += 0.012f;
                AddSprite(p, Vec3(rad, 0.f, 0.f), Vec3(0.f, 0.f, rad), Vec4(0.f, 0.f, 0.f, 0.38f));
            }
            FlushSprites(false);
        }
        // transparent renderers, far to near
        if (!transparent.empty()) {
            current = -1;
            glEnable(GL_CULL_FACE);
            std::sort(transparent.begin(), transparent.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
            for (auto& [d, r] : transparent) DrawRenderer(r);
            glDisable(GL_CULL_FACE);
        }
        current = -1;
        glEnable(GL_CULL_FACE);
        DrawModels(rs, cam, true);
        glDisable(GL_CULL_FACE);
        // particles
        for (int pass = 0; pass < 2; ++pass) {
            const bool additive = pass == 1;
            for (ParticleSystem* ps : rs.particles.items) {
                if (ps->additive != additive) continue;
                for (const Particle& p : ps->particles()) {
                    const float s = ps->SizeOf(p) * 0.5f;
                    const Vec4 c = ps->ColorOf(p);
                    if (p.flat) {
                        const Vec3 fwd{std::sin(p.rotation), 0.f, std::cos(p.rotation)};
                        const Vec3 side{fwd.z, 0.f, -fwd.x};
                        AddSprite(p.position, side * (s * 0.42f), fwd * s, c);
                    } else {
                        AddSprite(p.position, camRight * s, camUp * s, c);
                    }
                    ++stats.particles;
                }
            }
            if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            FlushSprites(false);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void DrawFades(RenderScene& rs, int width, int height, bool overUi) {
        float a = 0.f;
        Vec3 color{0.f};
        for (ScreenFade* f : rs.fades.items)
            if (f->overUi == overUi && f->isActiveAndEnabled() && f->alpha() > a) {
                a = f->alpha();
                color = f->color;
            }
        DrawVeil(width, height, color, a);
    }

    // `color` at `alpha` over the whole of the bound framebuffer (`width` x `height`).
    void DrawVeil(int width, int height, const Vec3& color, float a) {
        if (!(a > 0.f)) return;
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        viewProj = Mat4(1.f);
        AddSprite(Vec3(0.f), Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec4(color, std::min(a, 1.f)));
        FlushSprites(true);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    void FreeScaled() {
        if (scaled.fbo) glDeleteFramebuffers(1, &scaled.fbo);
        if (scaled.color) glDeleteTextures(1, &scaled.color);
        if (scaled.depth) glDeleteRenderbuffers(1, &scaled.depth);
        scaled = {};
    }

    // Binds the scaled screen of `w` x `h` (made, or made again at a new size); false when the
    // driver cannot make it (the caller draws to the screen at full size).
    bool BindScaled(int w, int h) {
        if (scaled.fbo && (scaled.w != w || scaled.h != h)) FreeScaled();
        if (!stretchProg && !stretchFailed) {
            std::string error;
            stretchProg = Link("", kStretchVs, kStretchFs, error);
            if (!stretchProg) {
                log::Warn("cannot stretch a scaled screen ({}); drawing at the full size", error);
                stretchFailed = true;
            } else {
                glUseProgram(stretchProg);
                glUniform1i(glGetUniformLocation(stretchProg, "uTex"), 0);
                current = -1;
            }
        }
        if (stretchFailed) {
            scale = 1.f;
            return false;
        }
        if (!scaled.fbo) {
            scaled.w = w;
            scaled.h = h;
            glGenFramebuffers(1, &scaled.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, scaled.fbo);
            glGenTextures(1, &scaled.color);
            glBindTexture(GL_TEXTURE_2D, scaled.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaled.color, 0);
            glGenRenderbuffers(1, &scaled.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, scaled.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled.depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                log::Warn("scaled screen {}x{} is incomplete; drawing at the full size", w, h);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                FreeScaled();
                scale = 1.f;
                return false;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, scaled.fbo);
        return true;
    }

    // Stretches the scaled screen over the whole of the bound (window's) framebuffer.
    void StretchScaled(int width, int height) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(stretchProg);
        current = -1;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scaled.color);
        glBindVertexArray(spriteVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glEnable(GL_DEPTH_TEST);
    }

    bool BindTarget(RenderTarget& t) {
        if (t.gpuOwner_ != generation) {
            t.fbo_ = t.colorTex_ = t.depthRb_ = 0;
            t.gpuOwner_ = generation;
        }
        if (!t.fbo_) {
            glGenFramebuffers(1, &t.fbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo_);
            glGenTextures(1, &t.colorTex_);
            glBindTexture(GL_TEXTURE_2D, t.colorTex_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTex_, 0);
            glGenRenderbuffers(1, &t.depthRb_);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depthRb_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width(), t.height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      t.depthRb_);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                if (!warnedTarget)
                    log::Error("render target {}x{} is incomplete; its camera is skipped", t.width(),
                               t.height());
                warnedTarget = true;
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                return false;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo_);
        return true;
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->impl_->Init(error)) return nullptr;
    return r;
}

const RenderStats& GlRenderer::stats() const {
    return impl_->stats;
}

void GlRenderer::SetResolutionScale(float scale) {
    impl_->scale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.f) : 1.f;
}

float GlRenderer::resolutionScale() const {
    return impl_->scale;
}

void GlRenderer::Render(World& world, int width, int height) {
    DrawScene(world, width, height);
    FinishScene(world, width, height);
}

void GlRenderer::DrawScene(World& world, int width, int height) {
    Impl& im = *impl_;
    im.stats = {};
    im.pending = {};
    im.pending.width = width;
    im.pending.height = height;
    RenderScene* rs = RenderScene::Of(world);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!rs) {
        glViewport(0, 0, width, height);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    im.pending.open = true;
    const bool roomsChanged = im.RoomsDirty(*rs);
    if (roomsChanged) im.BuildRooms(*rs);  // the batches' rooms change with them
    if (roomsChanged || im.StaticDirty(*rs)) im.BuildBatches(*rs);
    if (!im.rooms.empty()) im.CollectWindows(*rs);
    im.stats.staticBatches = static_cast<int>(im.batches.size());

    std::vector<Camera*> cams;
    for (Camera* c : rs->cameras.items)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        const bool ta = a->targetTexture() != nullptr, tb = b->targetTexture() != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    // the screen cameras' picture size at the resolution scale
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * im.scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * im.scale)));
    im.pending.scaled = im.scale < 1.f && (sw < width || sh < height);
    for (Camera* c : cams) {
        if (const auto& t = c->targetTexture()) {
            // A named target is seen only through widgets: not drawn while none shows it.
            if (!c->targetName.empty() && !t->TakeShown()) continue;
            if (!im.BindTarget(*t)) continue;
            im.DrawCamera(*rs, *c, t->width(), t->height());
            ++t->framesDrawn_;
        } else if (im.pending.scaled && im.BindScaled(sw, sh)) {
            im.DrawCamera(*rs, *c, sw, sh);
            im.pending.drewScreen = im.pending.drewScaled = true;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            im.DrawCamera(*rs, *c, width, height);
            im.pending.drewScreen = true;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    // The software renderer rasterizes on its own threads once the work is sent: they start on
    // the scene while the caller goes on (building the UI) instead of at the swap.
    glFlush();
}

void GlRenderer::FinishScene(World& world, int width, int height) {
    Impl& im = *impl_;
    if (!im.pending.open) return;
    im.pending.open = false;
    RenderScene* rs = RenderScene::Of(world);
    if (!rs) return;
    width = im.pending.width;
    height = im.pending.height;
    const float veil = im.veil;
    im.veil = 0.f;
    if (im.pending.drewScaled) {
        // The fades under the UI and the veil go over the smaller picture, before the stretch: the
        // same pixels (each screen pixel takes one of the picture's) for a fraction of the work.
        glBindFramebuffer(GL_FRAMEBUFFER, im.scaled.fbo);
        im.DrawFades(*rs, im.scaled.w, im.scaled.h, false);
        im.DrawVeil(im.scaled.w, im.scaled.h, Vec3(0.f), veil);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        im.StretchScaled(width, height);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!im.pending.scaled && im.scaled.fbo) im.FreeScaled();  // back at the full size: its memory goes
        if (!im.pending.drewScreen) {
            glViewport(0, 0, width, height);
            glClearColor(0.f, 0.f, 0.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        im.DrawFades(*rs, width, height, false);
        im.DrawVeil(width, height, Vec3(0.f), veil);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlRenderer::SetSceneVeil(float alpha) {
    impl_->veil = std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 0.f;
}

void GlRenderer::DrawOverlayFades(World& world, int width, int height) {
    if (RenderScene* rs = RenderScene::Of(world)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        impl_->DrawFades(*rs, width, height, true);
        glBindVertexArray(0);
        glUseProgram(0);
    }
}

namespace {
std::vector<uint8_t> ReadBound(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom to top
    std::vector<uint8_t> out(px.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(px.data() + static_cast<size_t>(h - 1 - y) * row, row,
                    out.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}
}  // namespace

std::vector<uint8_t> GlRenderer::ReadScreen(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ReadBound(width, height);
}

std::vector<uint8_t> GlRenderer::ReadTarget(const RenderTarget& target) {
    if (!target.fbo_ || target.gpuOwner_ != impl_->generation) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo_);
    auto px = ReadBound(target.width(), target.height());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return px;
}

}  // namespace eng
