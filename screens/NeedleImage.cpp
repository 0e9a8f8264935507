/*
 * Draws a gauge needle as one tapered four-cornered shape, aimed by the object's world rotation.
 */
#include "screens/NeedleImage.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiPainter.h"

namespace qf::content {

void NeedleImage::populate(UiPainter& painter, const Rectangle& rect, Color c, float) {
    // The roll of the world rotation: where the object's up points in the screen plane.
    Vec3 up = transform().rotation() * Vec3(0, 1, 0);
    // An up that points straight along the view leaves almost no length in the screen plane to
    // normalise, so it counts as upright.
    Vec2 dir = glm::length(Vec2(up.x, up.y)) > 1e-5f ? glm::normalize(Vec2(up.x, up.y)) : Vec2(0, 1);
    Vec2 side(dir.y, -dir.x);
    Vec2 centre = rect.center();
    float len = rect.height * lengthFraction;
    float half = rect.width * widthFraction * 0.5f;
    // With lengthFraction 0.45 and a rect 100 high, the tail lies 6.75 behind the centre.
    Vec2 tail = innerFraction > 0 ? centre + dir * (rect.height * innerFraction) : centre - dir * (len * 0.15f);
    Vec2 tip = centre + dir * len;
    std::vector<Vertex2D> quad{{tail - side * half, {0, 1}, c},
                               {tail + side * half, {0, 1}, c},
                               {tip + side * half * 0.3f, {0, 1}, c},
                               {tip - side * half * 0.3f, {0, 1}, c}};
    painter.convex(std::move(quad));
}

}  // namespace qf::content
