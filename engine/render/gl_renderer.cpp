#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/humanoid.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/render/screen_fade.h"

namespace eng {

namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uUvXform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uUvXform.xy + uUvXform.zw;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uUnlit;
uniform vec4 uTint;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCamPos;
out vec4 oColor;
void main() {
    vec4 base = vColor * uTint;
    if (uUseTex != 0) base *= texture(uTex, vUv);
    vec3 c = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, uToLight), 0.0);
        vec3 amb = mix(uGround, uSky, n.y * 0.5 + 0.5);
        c = base.rgb * (amb + uLightColor * ndl);
    }
    if (uFog.y > uFog.x) {
        float f = clamp((distance(vWorld, uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    oColor = vec4(c, base.a);
}
)";

// Soft sprites: particles, footprints, blob shadows and full-screen fades.
const char* kSpriteVs = R"(#version 330 core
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

const char* kSpriteFs = R"(#version 330 core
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

struct MeshVertex {
    Vec3 pos;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

struct SpriteVertex {
    Vec3 pos;
    Vec2 uv;
    Vec4 color;
};

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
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

GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) { glDeleteShader(v); return 0; }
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
    GLuint meshProg = 0, spriteProg = 0;
    struct MeshUniforms {
        GLint model, normalMat, viewProj, uvXform, tex, useTex, unlit, tint, toLight, lightColor, sky, ground, fogColor, fog, camPos;
    } mu{};
    GLint spriteViewProj = -1, spriteSolid = -1;

    struct GpuMesh { GLuint vao = 0, vbo = 0, ebo = 0; GLsizei count = 0; };
    std::array<GpuMesh, 6> primitives{};

    struct Batch {
        std::shared_ptr<Material> material;  // null: the shared untextured batch (colours baked)
        bool unlit = false;
        GpuMesh mesh;
        std::vector<MeshVertex> verts;
        std::vector<uint32_t> idx;
    };
    std::vector<Batch> batches;
    uint64_t builtVersion = 0;
    struct StaticEntry { MeshRenderer* r; Mat4 m; uint64_t rev; };
    std::vector<StaticEntry> staticCache;

    GLuint spriteVao = 0, spriteVbo = 0;
    std::vector<SpriteVertex> sprites;
    GLuint whiteTex = 0;
    RenderStats stats;
    bool warnedTarget = false;
    // Unique per renderer instance: GL names of textures and targets made by another (dead)
    // context are not ours.
    uint64_t generation = [] { static uint64_t next = 0; return ++next; }();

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
        for (auto& b : batches) free(b.mesh);
        if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
        if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
        if (whiteTex) glDeleteTextures(1, &whiteTex);
        if (meshProg) glDeleteProgram(meshProg);
        if (spriteProg) glDeleteProgram(spriteProg);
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

    bool Init(std::string& error) {
        meshProg = Link(kMeshVs, kMeshFs, error);
        if (!meshProg) return false;
        spriteProg = Link(kSpriteVs, kSpriteFs, error);
        if (!spriteProg) return false;
        auto u = [&](const char* n) { return glGetUniformLocation(meshProg, n); };
        mu = {u("uModel"), u("uNormalMat"), u("uViewProj"), u("uUvXform"), u("uTex"), u("uUseTex"), u("uUnlit"), u("uTint"),
              u("uToLight"), u("uLightColor"), u("uSky"), u("uGround"), u("uFogColor"), u("uFog"), u("uCamPos")};
        spriteViewProj = glGetUniformLocation(spriteProg, "uViewProj");
        spriteSolid = glGetUniformLocation(spriteProg, "uSolid");
        for (int i = 0; i < 6; ++i) {
            const MeshData& md = PrimitiveMesh(static_cast<PrimitiveType>(i));
            GpuMesh& g = primitives[static_cast<size_t>(i)];
            glGenVertexArrays(1, &g.vao);
            glBindVertexArray(g.vao);
            glGenBuffers(1, &g.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(md.vertices.size() * sizeof(Vertex)), md.vertices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &g.ebo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(md.indices.size() * 4), md.indices.data(), GL_STATIC_DRAW);
            SetupMeshAttribs(false);
            g.count = static_cast<GLsizei>(md.indices.size());
        }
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
        glGenTextures(1, &whiteTex);
        glBindTexture(GL_TEXTURE_2D, whiteTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return true;
    }

    GLuint TextureOf(const Texture& t) {
        if (t.gpuOwner != generation) {
            t.gpuId = 0;
            t.gpuOwner = generation;
        }
        if (t.gpuId && t.gpuRevision == t.revision) return t.gpuId;
        if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
            return whiteTex;
        if (!t.gpuId) glGenTextures(1, &t.gpuId);
        glBindTexture(GL_TEXTURE_2D, t.gpuId);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
        const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (t.smooth) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        t.gpuRevision = t.revision;
        return t.gpuId;
    }

    static bool Batchable(MeshRenderer* r) {
        return r->isStatic && !r->material()->transparent();
    }

    // True when the set of static renderers, their poses or their looks changed since the last build.
    bool StaticDirty(RenderScene& rs) {
        if (builtVersion != rs.staticVersion) return true;
        for (const auto& e : staticCache)
            if (e.r->transform().localToWorld() != e.m || e.r->revision() != e.rev) return true;
        return false;
    }

    void BuildBatches(RenderScene& rs) {
        for (auto& b : batches) {
            if (b.mesh.vao) glDeleteVertexArrays(1, &b.mesh.vao);
            if (b.mesh.vbo) glDeleteBuffers(1, &b.mesh.vbo);
            if (b.mesh.ebo) glDeleteBuffers(1, &b.mesh.ebo);
        }
        batches.clear();
        staticCache.clear();
        std::map<std::pair<const Material*, bool>, size_t> index;
        for (MeshRenderer* r : rs.renderers.items) {
            if (!Batchable(r)) continue;
            const auto& mat = r->material();
            const bool textured = mat->mainTexture() != nullptr;
            const auto key = std::make_pair(textured ? mat.get() : nullptr, mat->unlit());
            auto it = index.find(key);
            if (it == index.end()) {
                it = index.emplace(key, batches.size()).first;
                batches.push_back({});
                batches.back().material = textured ? mat : nullptr;
                batches.back().unlit = mat->unlit();
            }
            Batch& b = batches[it->second];
            const Mat4& m = r->transform().localToWorld();
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
            const MeshData& md = PrimitiveMesh(r->primitive());
            const auto base = static_cast<uint32_t>(b.verts.size());
            const Vec4 col = textured ? Vec4(1.f) : mat->color();
            for (const Vertex& v : md.vertices) {
                MeshVertex o;
                o.pos = Vec3(m * Vec4(v.position, 1.f));
                o.normal = glm::normalize(nm * v.normal);
                o.uv = v.uv;
                if (r->uvTile > 0.f) {
                    const Vec3 an = glm::abs(o.normal);
                    const Vec3 p = o.pos / r->uvTile;
                    if (an.y >= an.x && an.y >= an.z) o.uv = {p.x, p.z};
                    else if (an.x >= an.z) o.uv = {p.z, p.y};
                    else o.uv = {p.x, p.y};
                }
                o.color = col;
                b.verts.push_back(o);
            }
            for (uint32_t i : md.indices) b.idx.push_back(base + i);
            staticCache.push_back({r, m, r->revision()});
        }
        for (auto& b : batches) {
            glGenVertexArrays(1, &b.mesh.vao);
            glBindVertexArray(b.mesh.vao);
            glGenBuffers(1, &b.mesh.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, b.mesh.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.verts.size() * sizeof(MeshVertex)), b.verts.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &b.mesh.ebo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.mesh.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.idx.size() * 4), b.idx.data(), GL_STATIC_DRAW);
            SetupMeshAttribs(true);
            b.mesh.count = static_cast<GLsizei>(b.idx.size());
            b.verts.clear();
            b.verts.shrink_to_fit();
            b.idx.clear();
            b.idx.shrink_to_fit();
        }
        glBindVertexArray(0);
        builtVersion = rs.staticVersion;
    }

    void SetLight(RenderScene& rs) {
        Light* l = nullptr;
        for (Light* x : rs.lights.items)
            if (x->isActiveAndEnabled()) { l = x; break; }
        Vec3 toLight = glm::normalize(Vec3(0.35f, 0.8f, -0.45f));
        Vec3 color{1.f, 0.96f, 0.88f}, sky{0.5f, 0.55f, 0.65f}, ground{0.35f, 0.32f, 0.28f}, fogColor{0.7f, 0.76f, 0.84f};
        Vec2 fog{25.f, 80.f};
        if (l) {
            toLight = -l->direction();
            color = l->color * std::max(0.f, l->intensity);
            sky = l->ambientSky;
            ground = l->ambientGround;
            fogColor = l->fogColor;
            fog = {l->fogStart, l->fogEnd};
        }
        glUniform3fv(mu.toLight, 1, &toLight.x);
        glUniform3fv(mu.lightColor, 1, &color.x);
        glUniform3fv(mu.sky, 1, &sky.x);
        glUniform3fv(mu.ground, 1, &ground.x);
        glUniform3fv(mu.fogColor, 1, &fogColor.x);
        glUniform2fv(mu.fog, 1, &fog.x);
    }

    void SetMaterial(const Material& m, const Vec4& tint) {
        glUniform4fv(mu.tint, 1, &tint.x);
        glUniform1i(mu.unlit, m.unlit() ? 1 : 0);
        const Vec4 uvx{m.mainTextureScale(), m.mainTextureOffset()};
        glUniform4fv(mu.uvXform, 1, &uvx.x);
        glActiveTexture(GL_TEXTURE0);
        if (m.mainTexture()) {
            glBindTexture(GL_TEXTURE_2D, TextureOf(*m.mainTexture()));
            glUniform1i(mu.useTex, 1);
        } else {
            glBindTexture(GL_TEXTURE_2D, whiteTex);
            glUniform1i(mu.useTex, 0);
        }
    }

    void DrawRenderer(MeshRenderer* r) {
        const Mat4& m = r->transform().localToWorld();
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        glUniformMatrix4fv(mu.model, 1, GL_FALSE, &m[0][0]);
        glUniformMatrix3fv(mu.normalMat, 1, GL_FALSE, &nm[0][0]);
        const Material& mat = *r->material();
        SetMaterial(mat, mat.color());
        const GpuMesh& g = primitives[static_cast<size_t>(r->primitive())];
        glBindVertexArray(g.vao);
        glVertexAttrib4f(3, 1.f, 1.f, 1.f, 1.f);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.count / 3;
    }

    void AddSprite(const Vec3& c, const Vec3& ax, const Vec3& ay, const Vec4& color) {
        const SpriteVertex v0{c - ax - ay, {0.f, 0.f}, color}, v1{c + ax - ay, {1.f, 0.f}, color};
        const SpriteVertex v2{c + ax + ay, {1.f, 1.f}, color}, v3{c - ax + ay, {0.f, 1.f}, color};
        sprites.insert(sprites.end(), {v0, v1, v2, v0, v2, v3});
    }

    void FlushSprites(bool solid) {
        if (sprites.empty()) return;
        glUseProgram(spriteProg);
        glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform1i(spriteSolid, solid ? 1 : 0);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)), sprites.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(sprites.size() / 3);
        sprites.clear();
    }

    void DrawCamera(RenderScene& rs, Camera& cam, int width, int height) {
        const Vec4 vp = cam.viewport;
        const int x = static_cast<int>(vp.x * static_cast<float>(width)), y = static_cast<int>(vp.y * static_cast<float>(height));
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

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // the view mirrors X (our world is left-handed)
        glDisable(GL_BLEND);
        glUseProgram(meshProg);
        glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3fv(mu.camPos, 1, &camPos.x);
        glUniform1i(mu.tex, 0);
        SetLight(rs);

        // static batches
        const Mat4 ident(1.f);
        const glm::mat3 identN(1.f);
        for (const Batch& b : batches) {
            glUniformMatrix4fv(mu.model, 1, GL_FALSE, &ident[0][0]);
            glUniformMatrix3fv(mu.normalMat, 1, GL_FALSE, &identN[0][0]);
            if (b.material) {
                SetMaterial(*b.material, b.material->color());
            } else {
                Material plain;
                plain.SetUnlit(b.unlit);
                SetMaterial(plain, Vec4(1.f));
            }
            glBindVertexArray(b.mesh.vao);
            glDrawElements(GL_TRIANGLES, b.mesh.count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.triangles += b.mesh.count / 3;
        }
        // moving opaque renderers
        std::vector<std::pair<float, MeshRenderer*>> transparent;
        for (MeshRenderer* r : rs.renderers.items) {
            if (!(r->gameObject().layer() & cam.cullingMask)) continue;
            if (r->material()->transparent()) {
                transparent.push_back({glm::length(r->transform().position() - camPos), r});
                continue;
            }
            if (Batchable(r)) continue;
            DrawRenderer(r);
        }

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // blob shadows under characters
        bool blobs = true;
        for (Light* l : rs.lights.items)
            if (l->isActiveAndEnabled()) { blobs = l->blobShadows; break; }
        if (blobs) {
            for (Humanoid* hmn : rs.humanoids.items) {
                const Transform& t = hmn->transform();
                const float rad = 0.42f * hmn->height / 1.75f;
                Vec3 p = t.position();
                p.y += 0.012f;
                AddSprite(p, Vec3(rad, 0.f, 0.f), Vec3(0.f, 0.f, rad), Vec4(0.f, 0.f, 0.f, 0.38f));
            }
            FlushSprites(false);
        }
        // transparent renderers, far to near
        if (!transparent.empty()) {
            glUseProgram(meshProg);
            std::sort(transparent.begin(), transparent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (auto& [d, r] : transparent) DrawRenderer(r);
        }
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
        if (a <= 0.f) return;
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        viewProj = Mat4(1.f);
        AddSprite(Vec3(0.f), Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec4(color, a));
        FlushSprites(true);
        glDisable(GL_BLEND);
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
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTex_, 0);
            glGenRenderbuffers(1, &t.depthRb_);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depthRb_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width(), t.height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depthRb_);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                if (!warnedTarget) log::Error("render target {}x{} is incomplete; its camera is skipped", t.width(), t.height());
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

const RenderStats& GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::Render(World& world, int width, int height) {
    Impl& im = *impl_;
    im.stats = {};
    RenderScene* rs = RenderScene::Of(world);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!rs) {
        glViewport(0, 0, width, height);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (im.StaticDirty(*rs)) im.BuildBatches(*rs);
    im.stats.staticBatches = static_cast<int>(im.batches.size());

    std::vector<Camera*> cams;
    for (Camera* c : rs->cameras.items)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        const bool ta = a->targetTexture() != nullptr, tb = b->targetTexture() != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    bool drewScreen = false;
    for (Camera* c : cams) {
        if (const auto& t = c->targetTexture()) {
            if (!im.BindTarget(*t)) continue;
            im.DrawCamera(*rs, *c, t->width(), t->height());
            ++t->framesDrawn_;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            im.DrawCamera(*rs, *c, width, height);
            drewScreen = true;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!drewScreen) {
        glViewport(0, 0, width, height);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    im.DrawFades(*rs, width, height, false);
    glBindVertexArray(0);
    glUseProgram(0);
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
        std::copy_n(px.data() + static_cast<size_t>(h - 1 - y) * row, row, out.data() + static_cast<size_t>(y) * row);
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
