#pragma once
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "engine/render/FramePlan.h"
#include "engine/render/GLMeshCache.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLTextureCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderLibrary.h"

namespace qf {

// Draws one camera of a frame plan into the bound framebuffer: the sun's depth map
// when the tier has one, instanced opaque meshes, blob shadows, then transparent
// meshes, particles and lines back to front.
class GLSceneDrawer {
public:
    GLSceneDrawer(GLMeshCache& meshes, GLTextureCache& textures) : meshes_(meshes), textures_(textures) {}
    ~GLSceneDrawer();

    bool init(std::string& error);
    // Sends the plan's instances and flat triangles to the GPU; once per plan.
    void upload(const FramePlan& plan);
    // Draws into the rectangle (x, y, w, h) of the bound framebuffer, cleared as
    // `clear` says with `clearColor`.
    void draw(const CameraPlan& cp, const RenderSettings& settings, int x, int y, int w, int h, ClearMode clear,
              Color clearColor, long frame);

    GLuint repeatSampler() const { return repeatSampler_; }
    // A software rasteriser starts on a scene only when it is handed over, and its
    // bins for one whole frame outgrow the caches; handing the opaque meshes over
    // every this many triangles lets its threads shade while the rest is binned.
    // 0 keeps the frame in one piece, as GPUs want it.
    void setHandOverTriangles(int triangles) { handOverTriangles_ = std::max(0, triangles); }

private:
    void bindTexture(const Material& m, long frame);
    // The sun's depth map of this camera, drawn into its own framebuffer.
    void drawShadowMap(const ShadowPlan& sp, long frame);
    // Points the instance attributes of the bound mesh at the plan's instances from `first`.
    void bindInstances(uint32_t first);
    void drawBatch(const MeshBatch& b, const CameraPlan& cp, const RenderSettings& settings, long frame);
    void drawFlat(const FlatBatch& f, const CameraPlan& cp, const RenderSettings& settings, long frame);
    void setBlend(BlendMode mode);
    void setFog(GLProgram& p, const CameraPlan& cp, const RenderSettings& s, bool on);
    // The lit program a batch needs, in use and set up for this camera; null if it fails to build.
    GLProgram* useLit(const MeshBatch& b, const CameraPlan& cp, const RenderSettings& s);
    // The lit variant's program, built the first time it is asked for; null if it fails
    // (then and ever after).
    GLProgram* litProgram(ShaderLibrary::LitVariant v, std::string& error);
    void setCameraUniforms(GLProgram& p, const CameraPlan& cp, const RenderSettings& s);
    // The lights of the mask's bits, in order, into the program's light arrays.
    void setLights(GLProgram& p, uint32_t mask, const CameraPlan& cp);

    GLMeshCache& meshes_;
    GLTextureCache& textures_;
    std::array<std::unique_ptr<GLProgram>, ShaderLibrary::kLitVariants> lit_;
    std::array<bool, ShaderLibrary::kLitVariants> litFailed_{};
    std::array<long, ShaderLibrary::kLitVariants> litCamera_{};  // the camera draw each was last set up for
    std::array<uint32_t, ShaderLibrary::kLitVariants> litMask_{};  // and the lights it was given
    long cameraDraws_ = 0;
    int handOverTriangles_ = 0;
    GLProgram* litInUse_ = nullptr;
    GLProgram flat_, shadow_;
    GLuint shadowFbo_ = 0, shadowDepth_ = 0;
    int shadowSize_ = 0;
    GLuint instanceBuffer_ = 0;
    GLuint flatVao_ = 0, flatVbo_ = 0, flatIbo_ = 0;
    GLuint repeatSampler_ = 0;
    GLuint mipSampler_ = 0;  // repeat with trilinear filtering, for images that carry mipmaps
};

}  // namespace qf
