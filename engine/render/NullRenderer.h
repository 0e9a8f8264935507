#pragma once
#include "engine/render/Renderer.h"

namespace qf {

// Headless: calls the overlays every frame like the window renderer and plans a
// frame only when its plan is read, but draws nothing. Pictures hold only what a frame without geometry would show:
// capture() is the camera's clear colour; lastFrame() is black with each
// colour-clearing camera's rectangle in its clear colour.
class NullRenderer : public Renderer {
public:
    explicit NullRenderer(const RendererOptions& options = {}) : Renderer(options) {}

    bool headless() const override { return true; }
    Image capture(Camera& camera, int width = 0, int height = 0) override;
    Image lastFrame() override;

protected:
    void drawFrame(const FramePlan&, const DrawList2D&) override {}
};

}  // namespace qf
