/*
 * Turns anchors, pivot, offsets and local scale into window-pixel rectangles. frameOf climbs from
 * an object to its root canvas, or to the top of the hierarchy, and resolves each UiRect on the
 * way back down. Nothing is cached, so a result follows the current field values.
 */
#include "engine/ui/UiRect.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace qf {

void UiRect::stretch(float left, float right, float bottom, float top) {
    // With left 10 and right 30 in a parent 200 wide at scale 1, sizeDelta.x is -40 and
    // anchoredPosition.x is -10: the width is 160, the centre 90, and the edges lie at 10 and 170.
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
}

UiFrame UiRect::resolve(const UiFrame& parent) const {
    const Rectangle& p = parent.rect;
    const float s = parent.scale;
    Vec2 a0{p.x + p.width * anchorMin.x, p.y + p.height * anchorMin.y};
    Vec2 a1{p.x + p.width * anchorMax.x, p.y + p.height * anchorMax.y};
    Vec2 size = (a1 - a0) + sizeDelta * s;
    Vec2 pivotPos = a0 + (a1 - a0) * pivot + anchoredPosition * s;
    Vec3 ls = transform().localScale();
    Vec2 k{ls.x, ls.y};
    Vec2 scaled = size * k;
    Vec2 lo = pivotPos - scaled * pivot;
    // A negative scale mirrors; keep the rect's size positive either way.
    Rectangle r{lo.x, lo.y, scaled.x, scaled.y};
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    // Children inherit one uniform factor, the mean of both axes: a local scale of (2, 1)
    // multiplies theirs by 1.5.
    float childScale = s * (std::abs(k.x) + std::abs(k.y)) * 0.5f;
    return {r, childScale};
}

Rectangle UiRect::screenRect() const { return frameOf(object()).rect; }

UiFrame UiRect::frameOf(const SceneObject& object, Vec2 screen) {
    const Canvas* canvas = object.component<Canvas>();
    if (canvas && canvas->isRoot()) return {{0, 0, screen.x, screen.y}, canvas->scaleFor(screen)};
    UiFrame parent = object.parent() ? frameOf(*object.parent(), screen) : UiFrame{{0, 0, screen.x, screen.y}, 1.0f};
    if (const UiRect* r = object.component<UiRect>()) return r->resolve(parent);
    return parent;
}

UiFrame UiRect::frameOf(const SceneObject& object) {
    const ScreenState& s = Engine::current().screen();
    return frameOf(object, Vec2(float(s.width), float(s.height)));
}

}  // namespace qf
