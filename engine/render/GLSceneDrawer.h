#pragma once
#include <GL/glew.h>

#include <string>

#include "engine/render/FramePlan.h"
#include "engine/render/GLMeshCache.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLTextureCache.h"
#include "engine/render/RenderSettings.h"

namespace qf {

// Draws one camera of a frame plan into the bound framebuffer: instanced opaque
// meshes, blob shadows, then transparent meshes, particles and lines back to front.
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

private:
    void bindTexture(const Material& m, long frame);
    void drawBatch(const MeshBatch& b, const CameraPlan& cp, const RenderSettings& settings, long frame);
    void drawFlat(const FlatBatch& f, const CameraPlan& cp, const RenderSettings& settings, long frame);
    void setBlend(BlendMode mode);
    void setFog(GLProgram& p, const CameraPlan& cp, const RenderSettings& s, bool on);

    GLMeshCache& meshes_;
    GLTextureCache& textures_;
    GLProgram lit_, flat_;
    GLuint instanceBuffer_ = 0;
    GLuint flatVao_ = 0, flatVbo_ = 0, flatIbo_ = 0;
    GLuint repeatSampler_ = 0;
    GLuint mipSampler_ = 0;  // repeat with trilinear filtering, for images that carry mipmaps
};

}  // namespace qf
