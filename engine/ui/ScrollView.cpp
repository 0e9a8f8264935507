/*
 * Moves a content rect under a viewport by changing its anchoredPosition, whether from a drag, the
 * wheel or an eased scroll. Frames are compared in window pixels and limitMove caps the movement
 * there; dividing by scale() then gives layout units. The eased scroll is a tween known by its id,
 * and the other ways of moving cancel it first so that two writers never compete.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutGroup.h"

namespace qf {
namespace {

// How far content [c0, c1] may move along one axis (by `want`) and still cover view [v0, v1].
float limitAxis(float c0, float c1, float v0, float v1, float want) {
    if (c1 - c0 <= v1 - v0) return 0;  // nothing to scroll
    // Content -50..250 over view 0..100 may move between -150 and 50, so a want of 80 becomes 50.
    // The early return above keeps the lower bound below the upper one.
    return math::clamp(want, v1 - c1, v0 - c0);
}

}  // namespace

Rectangle ScrollView::viewportRect() const {
    const SceneObject& v = viewport ? viewport->object() : object();
    return UiRect::frameOf(v).rect;
}

float ScrollView::scale() const {
    UiRect* c = content.get();
    if (!c || !c->object().parent()) return 1;
    return UiRect::frameOf(*c->object().parent()).scale;
}

Vec2 ScrollView::limitMove(Vec2 want) const {
    UiRect* c = content.get();
    if (!c) return {0, 0};
    Rectangle cr = UiRect::frameOf(c->object()).rect;
    Rectangle vr = viewportRect();
    Vec2 out{0, 0};
    if (horizontal) out.x = limitAxis(cr.x, cr.xMax(), vr.x, vr.xMax(), want.x);
    if (vertical) out.y = limitAxis(cr.y, cr.yMax(), vr.y, vr.yMax(), want.y);
    return out;
}

void ScrollView::drag(const PointerEvent& e) {
    UiRect* c = content.get();
    if (!c) return;
    Vec2 move = limitMove(e.delta);
    c->anchoredPosition += move / scale();
}

Vec2 ScrollView::positionShowing(const UiRect& target) const {
    UiRect* c = content.get();
    if (!c) return {0, 0};
    // A list built in this same step has not been laid out yet.
    LayoutGroup::applyAll();
    Rectangle t = target.screenRect();
    Rectangle v = viewportRect();
    Vec2 want{0, 0};
    if (t.width > v.width || t.x < v.x) want.x = v.x - t.x;
    else if (t.xMax() > v.xMax()) want.x = v.xMax() - t.xMax();
    // Y grows upwards, so the top edge is yMax; a target taller than the view lines up there and
    // runs off the bottom.
    if (t.height > v.height || t.yMax() > v.yMax()) want.y = v.yMax() - t.yMax();
    else if (t.y < v.y) want.y = v.y - t.y;
    return c->anchoredPosition + limitMove(want) / scale();
}

void ScrollView::scrollIntoView(const UiRect& target, float speed, Ease ease) {
    UiRect* c = content.get();
    if (!c) return;
    stopScrolling();
    Vec2 from = c->anchoredPosition;
    Vec2 to = positionShowing(target);
    if (from == to) return;
    // The callback outlives this call, so it asks the Ref for the content at each step and skips
    // the write when that is null.
    Ref<UiRect> contentRef = content;
    float duration = speed > 0 ? 1.0f / speed : 0.0f;
    Tween& tw = Engine::current().tweens().value(this, 0, 1, duration);
    tw.setEase(ease).setRealtime().onUpdate([contentRef, from, to](float t) {
        if (UiRect* r = contentRef.get()) r->anchoredPosition = from + (to - from) * t;
    });
    tween_ = tw.id();
}

void ScrollView::scrollBy(Vec2 notches) {
    UiRect* c = content.get();
    if (!c) return;
    stopScrolling();
    // A positive y notch moves the content down. At scale 2 a notch of 60 asks for 120 pixels,
    // which the division below turns back into 60 units.
    const Vec2 want(horizontal ? -notches.x * notch * scale() : 0.0f, vertical ? -notches.y * notch * scale() : 0.0f);
    c->anchoredPosition += limitMove(want) / scale();
}

bool ScrollView::scrolling() const { return tween_ && Engine::current().tweens().isRunning(tween_); }

void ScrollView::stopScrolling() {
    if (tween_) Engine::current().tweens().cancel(tween_);
    tween_ = 0;
}

}  // namespace qf
