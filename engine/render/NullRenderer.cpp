#include "engine/render/NullRenderer.h"

#include <algorithm>

namespace qf {

Image NullRenderer::capture(Camera& camera, int width, int height) {
    captureSize(camera, width, height);
    Color c = camera.clearColor;
    c.a = 1;
    return Image(width, height, camera.clearMode == ClearMode::SolidColor ? c : Color::black());
}

Image NullRenderer::lastFrame() {
    const FramePlan& p = lastFramePlan();
    Image img(std::max(p.width, 1), std::max(p.height, 1), Color::black());
    for (const CameraPlan& c : p.cameras) {
        if (c.clearMode != ClearMode::SolidColor) continue;
        Color col = c.clearColor;
        col.a = 1;
        // The plan's rectangles have their origin at the bottom; the image's row 0 is the top.
        for (int y = c.y; y < c.y + c.height; ++y)
            for (int x = c.x; x < c.x + c.width; ++x) img.setPixel(x, img.height - 1 - y, col);
    }
    return img;
}

}  // namespace qf
