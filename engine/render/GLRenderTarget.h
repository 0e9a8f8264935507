#pragma once
#include <GL/glew.h>

namespace qf {

// A framebuffer with colour and depth. Single-sampled targets keep their colour in a
// texture (sampled by the post pass); multisampled ones in renderbuffers, resolved
// into a single-sampled target with resolveInto.
class GLRenderTarget {
public:
    GLRenderTarget() = default;
    ~GLRenderTarget();
    GLRenderTarget(const GLRenderTarget&) = delete;
    GLRenderTarget& operator=(const GLRenderTarget&) = delete;

    // (Re)allocates when the size, samples or depth need change. False if incomplete.
    bool ensure(int width, int height, int samples, bool depth = true);
    void release();

    void bind() const;
    void resolveInto(const GLRenderTarget& dest) const;

    GLuint framebuffer() const { return fbo_; }
    GLuint texture() const { return colorTexture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    GLuint fbo_ = 0;
    GLuint colorTexture_ = 0;
    GLuint colorBuffer_ = 0;
    GLuint depthBuffer_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool depth_ = false;
};

}  // namespace qf
