#pragma once
#include <GL/glew.h>

#include <string>

#include "engine/render/FramePlan.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLRenderTarget.h"
#include "engine/render/GLSceneDrawer.h"
#include "engine/render/RenderSettings.h"

namespace qf {

// A camera drawn through the post pass: into its own target, bright parts blurred
// into a quarter-size bloom, then composited with grading and vignette into its
// rectangle of the output.
class GLPostProcess {
public:
    ~GLPostProcess();
    bool init(std::string& error);
    void run(GLSceneDrawer& drawer, const CameraPlan& cp, const RenderSettings& settings, int samples,
             const GLRenderTarget& output, long frame);
    // The whole of `source` smoothed along its edges (FXAA) into `output`, the same size.
    void antiAlias(const GLRenderTarget& source, const GLRenderTarget& output);
    // `source` stretched over the default framebuffer of width x height pixels, as
    // a draw rather than a blit: a software GL builds its blit code afresh in every
    // process, while a program of ours comes from the driver's shader cache.
    void present(const GLRenderTarget& source, int width, int height);

private:
    // Every pass draws whole pixels over what is there, from texture unit 0.
    void passState();
    void fullScreen(GLProgram& p);
    GLProgram bright_, blur_, composite_, fxaa_, present_;
    GLRenderTarget scene_, resolved_, bloomA_, bloomB_;
    GLuint vao_ = 0;
};

}  // namespace qf
