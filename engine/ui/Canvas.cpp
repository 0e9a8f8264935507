/*
 * Turns a window size into a pixel scale, and walks the parent chain to tell a root canvas from a
 * nested one.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace qf {

float Canvas::scaleFor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    // A 2560x720 window gives lw = 1 and lh = 0, so at a match of 0.5 the scale is 2^0.5, about
    // 1.41.
    return std::exp2(math::lerp(lw, lh, matchWidthOrHeight));
}

bool Canvas::isRoot() const {
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (p->component<Canvas>()) return false;
    return true;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (Canvas* c = p->component<Canvas>()) root = c;
    return *root;
}

}  // namespace qf
