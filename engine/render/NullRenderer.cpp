#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <cstdint>

namespace qf {

Image NullRenderer::capture(Camera& camera, int width, int height) {
    captureSize(camera, width, height);
    Color c = camera.clearColor;
    c.a = 1;
    return Image(width, height, camera.clearMode == ClearMode::SolidColor ? c : Color::black());
}

Image NullRenderer::lastFrame() {
    const FramePlan& p = lastFramePlan();
    const int pw = std::max(p.width, 1), ph = std::max(p.height, 1);
    const int w = frameWidth_ > 0 ? frameWidth_ : pw, h = frameHeight_ > 0 ? frameHeight_ : ph;
    Image img(w, h, Color::black());
    // The scene's rectangles stretched over the frame, as the window renderer does.
    auto fx = [&](int x) { return int(int64_t(x) * w / pw); };
    auto fy = [&](int y) { return int(int64_t(y) * h / ph); };
    for (const CameraPlan& c : p.cameras) {
        if (c.clearMode != ClearMode::SolidColor) continue;
        Color col = c.clearColor;
        col.a = 1;
        // The plan's rectangles have their origin at the bottom; the image's row 0 is the top.
        for (int y = fy(c.y); y < fy(c.y + c.height); ++y)
            for (int x = fx(c.x); x < fx(c.x + c.width); ++x) img.setPixel(x, img.height - 1 - y, col);
    }
    return img;
}

}  // namespace qf
