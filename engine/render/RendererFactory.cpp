/*
 * Picks the headless renderer or opens a GL window, passing on why opening failed when the caller
 * gave somewhere to put it.
 */
#include "engine/render/GLRenderer.h"
#include "engine/render/NullRenderer.h"

namespace qf {

std::unique_ptr<Renderer> createRenderer(bool headless, const RendererOptions& options, std::string* error) {
    if (headless) return std::make_unique<NullRenderer>(options);
    std::string why;
    std::unique_ptr<GLRenderer> gl = GLRenderer::open(options, why);
    if (!gl && error) *error = why;
    return gl;
}

}  // namespace qf
