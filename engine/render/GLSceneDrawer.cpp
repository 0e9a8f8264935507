/*
 * Turns a frame plan into OpenGL calls, one camera at a time. init() runs once with a GL context
 * current, upload() sends a plan's instances and flat triangles, and draw() then renders a camera
 * by reading those shared buffers at offsets. The shadow map comes first, then opaque meshes,
 * ground shadows and the transparent list, so that later stages can test against depth already
 * written. Lit shader variants are built on demand, and a counter of camera draws tells which of
 * them still hold an earlier camera's uniforms.
 */
#include "engine/render/GLSceneDrawer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "engine/render/ShaderLibrary.h"

namespace qf {
namespace {

// Four matrix columns of 16 bytes, then color and emission at 16 each: 64 + 32 = 96.
// bindInstances() uses this size as the stride, so a new field needs matching changes there and in
// the shader.
static_assert(sizeof(DrawInstance) == 96, "instance layout is read by the lit shader");
// Nine floats: position 3, uv 2, color 4. init() describes exactly these to the flat vertex array.
static_assert(sizeof(FlatVertex) == 36);

// Scale goes in xy and offset in zw, the packing both the lit and flat programs receive as
// uUvTransform.
Vec4 uvTransform(const Material& m) { return {m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y}; }

}  // namespace

// Needs the GL context still current. A zero name means init() stopped before creating that
// object, so it is skipped.
GLSceneDrawer::~GLSceneDrawer() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (flatVao_) glDeleteVertexArrays(1, &flatVao_);
    if (flatVbo_) glDeleteBuffers(1, &flatVbo_);
    if (flatIbo_) glDeleteBuffers(1, &flatIbo_);
    if (repeatSampler_) glDeleteSamplers(1, &repeatSampler_);
    if (mipSampler_) glDeleteSamplers(1, &mipSampler_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
}

// Both programs are built before any buffer or texture is generated, so a failed build returns
// with the other GL names still zero.
bool GLSceneDrawer::init(std::string& error) {
    // Lit programs are built when first drawn with (the first scene frame), not here:
    // the window's first picture waits for nothing it does not draw.
    for (auto [program, kind] : {std::pair{&flat_, ShaderKind::Flat}, std::pair{&shadow_, ShaderKind::ShadowDepth}}) {
        if (!program->build(ShaderLibrary::vertex(kind, ShaderDialect::Desktop),
                            ShaderLibrary::fragment(kind, ShaderDialect::Desktop), error)) {
            error = std::string(ShaderLibrary::name(kind)) + " " + error;
            return false;
        }
    }
    // This buffer gets no vertex array of its own: bindInstances() attaches it to whichever mesh's
    // array is bound.
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &flatVao_);
    glGenBuffers(1, &flatVbo_);
    glGenBuffers(1, &flatIbo_);
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    // The element buffer binding is recorded in the bound vertex array, so binding flatVao_ later
    // brings flatIbo_ with it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIbo_);
    const GLsizei stride = sizeof(FlatVertex);
    glEnableVertexAttribArray(0);
    // With a buffer bound, the pointer argument is a byte offset into it. The attribute remembers
    // the buffer's name, so upload() can replace the contents without repeating this setup.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    glBindVertexArray(0);

    // A bound sampler object overrides the texture's own wrap and filter settings. Both samplers
    // read mipmap levels, so a texture drawn through them must have its full chain; bindTexture()
    // therefore asks the cache for scene textures.
    glGenSamplers(1, &repeatSampler_);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenSamplers(1, &mipSampler_);
    glSamplerParameteri(mipSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(mipSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(mipSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(mipSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // The depth map compares in the lookup, filtered: a lit share, not a yes or no.
    glGenTextures(1, &shadowDepth_);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    // A 1 x 1 placeholder, enough to attach to the framebuffer. drawShadowMap() gives it real
    // storage once a plan asks for another size.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup compares its reference depth with the stored one and yields 1 where the reference
    // is nearer or equal. With linear filtering, neighbouring results are blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowSize_ = 1;
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    // The framebuffer has depth only. Without turning color output and reading off, some desktop
    // GL versions treat it as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Moves the attribute pointers instead of passing a base instance to the draw call, so instance 0
// of the draw is instance `first` of the plan. For first = 10 the base is 10 * 96 = 960, and
// matrix column 2 is read from 960 + 32 = 992. Pointers belong to the bound vertex array, so the
// mesh must be bound beforehand.
void GLSceneDrawer::bindInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = size_t(first) * sizeof(DrawInstance);
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(4 + col, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<void*>(base + col * sizeof(Vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, emission)));
}

// Renders the casters' depth from the sun's view, then rebinds the framebuffer the caller had.
// Viewport, scissor and culling are left changed, which is why draw() calls this before setting
// its own.
void GLSceneDrawer::drawShadowMap(const ShadowPlan& sp, long frame) {
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    // New storage is made only when the size differs. The texture name stays the same, so its
    // attachment to shadowFbo_ still holds.
    if (sp.size != shadowSize_) {
        glBindTexture(GL_TEXTURE_2D, shadowDepth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, sp.size, sp.size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        shadowSize_ = sp.size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, sp.size, sp.size);
    // glClear obeys the scissor rectangle and the depth mask. Left over from an earlier pass,
    // either could keep old depths in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The faces towards the sun, as the camera culls (both for double-sided pieces),
    // pushed back by their slope so lit faces do not shadow themselves. A closed mesh
    // casts the same outline from its near faces alone, at half the fill.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first value scales with the polygon's slope, the second adds a constant step, so faces
    // seen edge-on from the sun are pushed back furthest.
    glPolygonOffset(2.0f, 2.0f);
    shadow_.use();
    shadow_.set("uViewProjection", sp.viewProjection);
    for (const MeshBatch& b : sp.casters) {
        if (b.material.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        // Binding the mesh comes first because bindInstances() writes into the vertex array that
        // is bound at that moment.
        const GLMeshCache::Entry& e = meshes_.bind(*b.mesh, frame);
        bindInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.instanceCount));
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

// Replaces the whole contents of all three buffers, so batches of an earlier plan can no longer be
// drawn afterwards: their firstInstance and firstIndex would point into the new data.
void GLSceneDrawer::upload(const FramePlan& plan) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(plan.instances.size() * sizeof(DrawInstance)), plan.instances.data(),
                 GL_STREAM_DRAW);
    // Must precede the GL_ELEMENT_ARRAY_BUFFER upload below, which has no bind of its own and
    // reaches flatIbo_ through this vertex array.
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(plan.flatVertices.size() * sizeof(FlatVertex)),
                 plan.flatVertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(plan.flatIndices.size() * sizeof(uint32_t)),
                 plan.flatIndices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

// Additive adds the alpha-weighted color and keeps the target's alpha. Other non-opaque modes mix
// by alpha and accumulate coverage: source alpha 0.5 over target alpha 0.5 gives 0.5 + 0.5 * 0.5 =
// 0.75.
void GLSceneDrawer::setBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (mode == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Fog ends at the far clip plane. Its start is held just short of that, so for a positive far clip
// the span is never zero: with farClip 1000 and fogStart 1200, start becomes 999. The last
// component is 1 only if both the caller and the scene settings want fog.
void GLSceneDrawer::setFog(GLProgram& p, const CameraPlan& cp, const RenderSettings& s, bool on) {
    float end = cp.farClip;
    float start = std::min(s.fogStart, end * 0.999f);
    p.set("uFog", Vec4(start, end, math::clamp01(s.fogDensity), on && s.fog ? 1.0f : 0.0f));
}

// Acts on the active texture unit, which draw() has set to 0. Passing true makes the cache supply
// the smaller copies that the samplers read.
void GLSceneDrawer::bindTexture(const Material& m, long frame) {
    glBindTexture(GL_TEXTURE_2D, textures_.get(m.texture, frame, true));
    glBindSampler(0, m.texture && m.texture->mipmaps ? mipSampler_ : repeatSampler_);
}

// An entry is untried, built or failed. A null program with litFailed_ set returns at once, and
// `error` is then left as the caller passed it.
GLProgram* GLSceneDrawer::litProgram(ShaderLibrary::LitVariant v, std::string& error) {
    const size_t i = size_t(v.index());
    std::unique_ptr<GLProgram>& p = lit_[i];
    if (p || litFailed_[i]) return p.get();
    // Held locally until the build succeeds, so a failed program is destroyed here and lit_ keeps
    // its null.
    auto built = std::make_unique<GLProgram>();
    if (!built->build(ShaderLibrary::vertex(ShaderKind::Lit, ShaderDialect::Desktop),
                      ShaderLibrary::fragment(ShaderKind::Lit, ShaderDialect::Desktop, v), error)) {
        error = std::string(ShaderLibrary::name(ShaderKind::Lit)) + " " + error;
        litFailed_[i] = true;  // not compiled again for every batch of every frame
        std::fprintf(stderr, "quillfarrow: meshes drawn with lit shader variant %zu are left out: %s\n", i,
                     error.c_str());
        return nullptr;
    }
    p = std::move(built);
    return p.get();
}

// Values that stay the same for a whole camera draw. useLit() puts the program in use first and
// calls this once per program and camera.
void GLSceneDrawer::setCameraUniforms(GLProgram& p, const CameraPlan& cp, const RenderSettings& s) {
    p.set("uViewProjection", cp.projection * cp.view);
    p.set("uTexture", 0);
    p.set("uAmbient", Vec3(s.ambient.r, s.ambient.g, s.ambient.b));
    p.set("uSunDirection", math::normalized(cp.sunDirection));
    p.set("uSunColor", cp.sunColor);
    p.set("uEye", cp.eye);
    p.set("uFogColor", Vec3(s.fogColor.r, s.fogColor.g, s.fogColor.b));
    p.set("uDaylight", cp.daylight);
    // Unit 1 is where draw() binds the depth map; unit 0 carries the material's texture.
    p.set("uShadowMap", 1);
    if (cp.shadow.on) {
        // Bias maps clip space to the map's [0, 1] cube.
        Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
        // Matrices apply right to left: clip coordinates are halved, then shifted by 0.5, so -1
        // becomes 0 and 1 becomes 1.
        p.set("uShadowMatrix", bias * cp.shadow.viewProjection);
        // The first component switches the shadow on, the second is one texel in map coordinates
        // (1/2048 for a size of 2048), and the third is one and a half texels in world units.
        p.set("uShadow", Vec4(1, 1.0f / float(cp.shadow.size), cp.shadow.texelWorld * 1.5f, 0));
    } else {
        p.set("uShadow", Vec4(0.0f));
    }
}

// Packs the chosen lights without gaps, since the shader variant is built for a count and not for
// particular lights. Mask binary 1010 puts light 1 in slot 0 and light 3 in slot 1. The spare w
// components carry type, range and outer cone cosine. The program must already be in use, because
// glUniform writes to the current one.
void GLSceneDrawer::setLights(GLProgram& p, uint32_t mask, const CameraPlan& cp) {
    Vec4 pos[ShaderLibrary::kMaxLights] = {}, col[ShaderLibrary::kMaxLights] = {};
    Vec4 dir[ShaderLibrary::kMaxLights] = {};
    Vec2 cone[ShaderLibrary::kMaxLights] = {};
    int n = 0;
    for (size_t i = 0; i < cp.lights.size() && n < ShaderLibrary::kMaxLights; ++i) {
        // The mask has 32 bits, and shifting by 32 or more is undefined, so later lights are
        // passed over before the shift.
        if (i >= 32 || !(mask & (1u << i))) continue;
        const PlannedLight& l = cp.lights[i];
        pos[n] = Vec4(l.position, float(l.type));
        col[n] = Vec4(l.color, l.range);
        dir[n] = Vec4(math::normalized(l.direction), l.cosOuter);
        cone[n] = Vec2(l.cosInner, l.daylightFade);
        ++n;
    }
    if (n == 0) return;
    glUniform4fv(p.location("uLightPosition"), n, &pos[0].x);
    glUniform4fv(p.location("uLightColor"), n, &col[0].x);
    glUniform4fv(p.location("uLightDirection"), n, &dir[0].x);
    glUniform2fv(p.location("uLightCone"), n, &cone[0].x);
}

// Picks the variant for a batch, then sends only what has changed. Uniform values stay with their
// program across switches, so the camera's set goes out once per camera draw, and the lights again
// only when the mask differs.
GLProgram* GLSceneDrawer::useLit(const MeshBatch& b, const CameraPlan& cp, const RenderSettings& s) {
    const Material& m = b.material;
    // Only the lights that reach the batch are shaded, and the shader is built for that many.
    uint32_t mask = 0;
    int reaching = 0;
    // Stops at kMaxLights, so the earliest lights in the plan win and the mask never holds more
    // bits than setLights() has slots.
    for (size_t i = 0; i < cp.lights.size() && i < 32 && reaching < ShaderLibrary::kMaxLights; ++i)
        if (b.lightMask & (1u << i)) mask |= 1u << i, ++reaching;
    LitVariant v;
    v.unlit = m.unlit;
    v.shadow = cp.shadow.on && !m.unlit;
    v.specular = m.specular > 0 && !m.unlit;
    v.lights = m.unlit ? 0 : reaching;
    // With a zero mask, unlit batches never cause a light upload, whatever lights reach them.
    if (m.unlit) mask = 0;
    const size_t i = size_t(v.index());
    std::string error;
    // A variant that fails to build leaves its batches undrawn rather than drawn wrong
    // (the shader tests build every variant).
    GLProgram* p = litProgram(v, error);
    if (!p) return nullptr;
    if (p != litInUse_) {
        p->use();
        litInUse_ = p;
    }
    // litCamera_ starts at 0 and draw() raises cameraDraws_ before its first batch, so a freshly
    // built program always differs here and gets its full setup.
    if (litCamera_[i] != cameraDraws_) {
        setCameraUniforms(*p, cp, s);
        setLights(*p, mask, cp);
        litCamera_[i] = cameraDraws_;
        litMask_[i] = mask;
    } else if (litMask_[i] != mask) {
        // Same camera, other lights: batches with masks 01 and 10 both use the one-light variant,
        // so only the arrays are sent again.
        setLights(*p, mask, cp);
        litMask_[i] = mask;
    }
    return p;
}

// The mesh is bound before its instance pointers are set, and useLit() runs before the uniforms
// below, because each acts on what is currently bound. The caller sets blending and depth writes.
void GLSceneDrawer::drawBatch(const MeshBatch& b, const CameraPlan& cp, const RenderSettings& s, long frame) {
    const Material& m = b.material;
    const GLMeshCache::Entry& e = meshes_.bind(*b.mesh, frame);
    bindInstances(b.firstInstance);

    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    bindTexture(m, frame);
    GLProgram* lit = useLit(b, cp, s);
    if (!lit) return;
    // Sent for every batch, since batches with different materials can share one program.
    lit->set("uUvTransform", uvTransform(m));
    lit->set("uVertexColors", m.vertexColors ? 1.0f : 0.0f);
    // Glossiness 0..1 is an exponent of 4 (a broad sheen) to 256 (a pin-point).
    lit->set("uSpecular", Vec2(std::max(m.specular, 0.0f), std::exp2(2.0f + 6.0f * math::clamp01(m.glossiness))));
    setFog(*lit, cp, s, m.fog);
    glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.instanceCount));
}

// Relies on draw() having flat_ in use, flatVao_ bound, and blending and culling set. It changes
// only the texture, the per-batch uniforms and the fog.
void GLSceneDrawer::drawFlat(const FlatBatch& f, const CameraPlan& cp, const RenderSettings& s, long frame) {
    const Material& m = f.material;
    bindTexture(m, frame);
    flat_.set("uUvTransform", uvTransform(m));
    flat_.set("uTint", Vec4(m.color.r, m.color.g, m.color.b, m.color.a));
    flat_.set("uShape", int(f.shape));
    // Blobs go without fog even when their material asks for it.
    setFog(flat_, cp, s, m.fog && f.shape != FlatShape::Blob);
    // The offset is in bytes: firstIndex 6 starts reading at 6 * 4 = 24.
    glDrawElements(GL_TRIANGLES, GLsizei(f.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(f.firstIndex) * sizeof(uint32_t)));
}

// Requires upload() of the plan this camera belongs to. State that matters is set explicitly, as
// the shadow pass or other drawing may have changed it.
void GLSceneDrawer::draw(const CameraPlan& cp, const RenderSettings& s, int x, int y, int w, int h, ClearMode clear,
                         Color clearColor, long frame) {
    if (cp.shadow.on) drawShadowMap(cp.shadow, frame);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // The viewport does not limit glClear, but the scissor does. Without it, clearing one camera's
    // rectangle would wipe the rest of the framebuffer.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clear == ClearMode::SolidColor) {
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (clear == ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const Mat4 viewProjection = cp.projection * cp.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, repeatSampler_);

    // Opaque meshes; each lit program gets this camera's lights and sun when first used.
    ++cameraDraws_;
    // Forgets the last lit program, because the shadow pass and the previous draw's flat stage
    // switch programs without updating this pointer.
    litInUse_ = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    // Back to unit 0, which bindTexture() assumes is active.
    glActiveTexture(GL_TEXTURE0);
    setBlend(BlendMode::Opaque);
    size_t sinceHandOver = 0;
    for (const MeshBatch& b : cp.opaque) {
        drawBatch(b, cp, s, frame);
        if (handOverTriangles_ == 0) continue;
        // Three indices make a triangle: a mesh of 36 indices drawn 100 times counts 12 * 100 =
        // 1200. Batches are not split, so the flush comes after the one that reaches the limit.
        sinceHandOver += b.mesh->triangles().size() / 3 * b.instanceCount;
        if (sinceHandOver >= size_t(handOverTriangles_)) {
            glFlush();
            sinceHandOver = 0;
        }
    }

    // Shadows lie on the ground just drawn.
    glDepthMask(GL_FALSE);
    // The last mesh may have left culling on, and flat pieces are drawn from both sides.
    glDisable(GL_CULL_FACE);
    flat_.use();
    flat_.set("uViewProjection", viewProjection);
    flat_.set("uTexture", 0);
    flat_.set("uEye", cp.eye);
    flat_.set("uFogColor", Vec3(s.fogColor.r, s.fogColor.g, s.fogColor.b));
    glBindVertexArray(flatVao_);
    if (!cp.shadows.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the shadows slightly towards the viewer, so they pass the depth test against
        // ground at the same depth.
        glPolygonOffset(-1, -1);
        setBlend(BlendMode::Transparent);
        for (uint32_t i : cp.shadows) drawFlat(cp.flats[i], cp, s, frame);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Transparent things, back to front.
    bool litBound = false;
    // Items are drawn strictly in list order, since blending depends on it. litBound records which
    // kind came last, so the program and vertex array are switched back only when the kind
    // changes.
    for (const TransparentItem& t : cp.transparent) {
        if (t.flat) {
            if (litBound) {
                flat_.use();
                glBindVertexArray(flatVao_);
                litBound = false;
            }
            const FlatBatch& f = cp.flats[t.index];
            glDisable(GL_CULL_FACE);
            setBlend(f.material.blend == BlendMode::Opaque ? BlendMode::Transparent : f.material.blend);
            drawFlat(f, cp, s, frame);
        } else {
            if (!litBound) {
                // Otherwise useLit() could find its program still recorded as in use, skip use(),
                // and leave the flat program active for the mesh.
                litInUse_ = nullptr;  // the flat program took over
                litBound = true;
            }
            const MeshBatch& b = cp.transparentMeshes[t.index];
            setBlend(b.material.blend);
            drawBatch(b, cp, s, frame);
        }
    }

    glBindVertexArray(0);
    // Depth writes go back on, as a later depth clear would otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Releases unit 0, where a sampler left bound would override the filter settings of textures
    // drawn by other code.
    glBindSampler(0, 0);
}

}  // namespace qf
