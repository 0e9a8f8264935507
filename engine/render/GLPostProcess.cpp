/*
 * Takes one camera from 3D drawing to its rectangle of the output, and also holds the FXAA pass
 * and the final draw to the window. run has the scene drawer fill a target of the camera's size,
 * resolves it if multisampled, makes an optional bloom texture from it and composites both. Every
 * pass is a shader program run through fullScreen over one shared vertex array, so init must
 * succeed with a current context before any of them.
 */
#include "engine/render/GLPostProcess.h"

#include <algorithm>

#include "engine/render/ShaderLibrary.h"

namespace qf {

GLPostProcess::~GLPostProcess() {
    // Still 0 if init never got through its programs, and then no GL call is made.
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GLPostProcess::init(std::string& error) {
    for (auto [p, kind] : {std::pair{&bright_, ShaderKind::BrightPass}, std::pair{&blur_, ShaderKind::Blur},
                           std::pair{&composite_, ShaderKind::Composite}, std::pair{&fxaa_, ShaderKind::Fxaa},
                           std::pair{&present_, ShaderKind::Present}}) {
        if (!p->build(ShaderLibrary::vertex(kind, ShaderDialect::Desktop),
                      ShaderLibrary::fragment(kind, ShaderDialect::Desktop), error)) {
            // Puts the shader's name before the log, so the caller can tell which of the five
            // programs failed.
            error = std::string(ShaderLibrary::name(kind)) + " " + error;
            return false;
        }
    }
    // A core context refuses to draw without a vertex array bound. This one gets no buffers, so
    // the vertex shader receives only vertex numbers 0 to 2.
    glGenVertexArrays(1, &vao_);
    return true;
}

void GLPostProcess::passState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
}

void GLPostProcess::fullScreen(GLProgram& p) {
    p.use();
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GLPostProcess::antiAlias(const GLRenderTarget& source, const GLRenderTarget& output) {
    output.bind();
    passState();
    glBindTexture(GL_TEXTURE_2D, source.texture());
    fxaa_.use();
    fxaa_.set("uSource", 0);
    fxaa_.set("uTexel", Vec2(1.0f / float(source.width()), 1.0f / float(source.height())));
    fullScreen(fxaa_);
}

void GLPostProcess::present(const GLRenderTarget& source, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    passState();
    glBindTexture(GL_TEXTURE_2D, source.texture());
    // Pixel for pixel at the same size, smoothed when stretched.
    const GLint filter = source.width() == width && source.height() == height ? GL_NEAREST : GL_LINEAR;
    // Filters belong to the texture, not to this pass, so they are put back to linear after the
    // draw.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    present_.use();
    present_.set("uSource", 0);
    fullScreen(present_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLPostProcess::run(GLSceneDrawer& drawer, const CameraPlan& cp, const RenderSettings& s, int samples,
                        const GLRenderTarget& output, long frame) {
    const int w = cp.width, h = cp.height;
    scene_.ensure(w, h, samples);
    scene_.bind();
    // A camera that does not clear its colour starts transparent and is laid over
    // what the cameras before it drew.
    Color clear = cp.clearMode == ClearMode::SolidColor ? cp.clearColor : Color::clear();
    // Always a solid clear, or a camera that keeps its background would show the target's previous
    // contents. The origin is 0, 0 because cp.x and cp.y are applied only when compositing.
    drawer.draw(cp, s, 0, 0, w, h, ClearMode::SolidColor, clear, frame);
    const GLRenderTarget* source = &scene_;
    if (scene_.samples() > 0) {
        resolved_.ensure(w, h, 0, false);
        scene_.resolveInto(resolved_);
        source = &resolved_;
    }

    passState();
    const PostProcessSettings& post = s.post;
    if (cp.bloom) {
        // A quarter of the size in each direction: bloom is blurry anyway, and the
        // passes cost little there.
        const int bw = std::max(1, w / 4), bh = std::max(1, h / 4);
        // The floor of 1 above matters for tiny cameras: 3 / 4 gives 0, an empty target and a
        // division by zero in uStep.
        bloomA_.ensure(bw, bh, 0, false);
        bloomB_.ensure(bw, bh, 0, false);
        bloomA_.bind();
        glBindTexture(GL_TEXTURE_2D, source->texture());
        bright_.use();
        bright_.set("uSource", 0);
        bright_.set("uThreshold", post.bloomThreshold);
        fullScreen(bright_);
        for (int pass = 0; pass < 1; ++pass) {
            bloomB_.bind();
            glBindTexture(GL_TEXTURE_2D, bloomA_.texture());
            blur_.use();
            blur_.set("uSource", 0);
            blur_.set("uStep", Vec2(1.0f / float(bw), 0));
            fullScreen(blur_);
            bloomA_.bind();
            glBindTexture(GL_TEXTURE_2D, bloomB_.texture());
            // The second blur runs vertically from B back into A, where the composite looks for
            // it. uSource keeps its value from the first.
            blur_.set("uStep", Vec2(0, 1.0f / float(bh)));
            fullScreen(blur_);
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer());
    // The viewport confines the composite to this camera's rectangle.
    glViewport(cp.x, cp.y, w, h);
    if (cp.clearMode != ClearMode::SolidColor) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so an opaque output stays opaque: 0.25 over 1 gives 0.25 +
        // 0.75 = 1, where the colour factors would give 0.8125.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    composite_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source->texture());
    glActiveTexture(GL_TEXTURE1);
    // Without bloom the scene stands in, so the sampler has a texture, and an intensity of 0 goes
    // with it.
    glBindTexture(GL_TEXTURE_2D, cp.bloom ? bloomA_.texture() : source->texture());
    composite_.set("uScene", 0);
    composite_.set("uBloom", 1);
    composite_.set("uBloomIntensity", cp.bloom ? post.bloomIntensity : 0.0f);
    composite_.set("uExposure", post.exposure);
    composite_.set("uContrast", post.contrast);
    composite_.set("uSaturation", post.saturation);
    composite_.set("uTint", Vec3(post.tint.r, post.tint.g, post.tint.b));
    composite_.set("uVignette", post.vignette ? math::clamp01(post.vignetteIntensity) : 0.0f);
    fullScreen(composite_);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
}

}  // namespace qf
