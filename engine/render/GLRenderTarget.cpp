/*
 * Owns a framebuffer with its attachments and rebuilds them only when the requested shape changes,
 * so callers can run ensure on every frame at little cost. After ensure, call bind before drawing:
 * an unchanged target returns early without binding anything.
 */
#include "engine/render/GLRenderTarget.h"

#include <algorithm>

namespace qf {

GLRenderTarget::~GLRenderTarget() { release(); }

void GLRenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    // Zeroed names make a second release harmless and make the next ensure allocate again.
    fbo_ = colorTexture_ = colorBuffer_ = depthBuffer_ = 0;
    width_ = height_ = samples_ = 0;
}

bool GLRenderTarget::ensure(int width, int height, int samples, bool depth) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (samples > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Clamped before the comparison below: asking for 16 where the driver allows 8 is stored
        // as 8, and the next request for 16 still matches instead of reallocating every time.
        samples = std::min(samples, int(maxSamples));
    }
    samples = std::max(0, samples);
    if (fbo_ && width == width_ && height == height_ && samples == samples_ && depth == depth_) return true;
    release();
    width_ = width, height_ = height, samples_ = samples, depth_ = depth;

    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (samples > 0) {
        glGenRenderbuffers(1, &colorBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    } else {
        glGenTextures(1, &colorTexture_);
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and with only level 0 present the texture
        // would be incomplete. Clamping keeps blur and FXAA samples past an edge from wrapping to
        // the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    }
    if (depth) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        // Every attachment must have the same sample count, or the framebuffer is incomplete.
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GLRenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void GLRenderTarget::resolveInto(const GLRenderTarget& dest) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest.fbo_);
    // GL demands equal rectangles when the source is multisampled, so dest must already have this
    // target's size. Only colour is copied, and the default framebuffer is left bound.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, dest.width_, dest.height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace qf
