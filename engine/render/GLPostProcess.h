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

private:
    void fullScreen(GLProgram& p);
    GLProgram bright_, blur_, composite_, fxaa_;
    GLRenderTarget scene_, resolved_, bloomA_, bloomB_;
    GLuint vao_ = 0;
};

}  // namespace qf
