#pragma once
#include <GL/glew.h>

#include <string>

#include "engine/render/DrawList2D.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLTextureCache.h"

namespace qf {

// Draws a DrawList2D over the bound framebuffer with straight-alpha blending.
class GLOverlayDrawer {
public:
    explicit GLOverlayDrawer(GLTextureCache& textures) : textures_(textures) {}
    ~GLOverlayDrawer();
    bool init(std::string& error);
    void draw(const DrawList2D& list, int width, int height, long frame);

private:
    GLTextureCache& textures_;
    GLProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, sampler_ = 0;
};

}  // namespace qf
