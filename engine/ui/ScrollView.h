#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace qf {

// A window (viewport) onto a larger content rect that the pointer drags.
// Dragging moves content.anchoredPosition and never lets the content leave a
// gap inside the viewport; content smaller than the viewport stays put. There
// is no inertia. The viewport is viewport's object, or this object when empty,
// and everything below this object is cut to it.
class ScrollView : public Component, public PointerHandler {
public:
    Ref<UiRect> content;
    Ref<UiRect> viewport;
    bool horizontal = false;
    bool vertical = true;

    // Moves the content so that target lies inside the viewport (the least
    // movement; a target larger than the viewport lines up its top or left),
    // eased over 1 / speed seconds of real time so it runs during pauses too.
    // A drag stops it.
    void scrollIntoView(const UiRect& target, float speed = 1.2f, Ease ease = Ease::OutCubic);
    // The content position at which target is in view, as scrollIntoView aims.
    Vec2 positionShowing(const UiRect& target) const;
    // The mouse wheel: each notch moves the content `notch` layout units (y up
    // shows what lies above), within the scrollable range. Stops an easing scroll.
    void scrollBy(Vec2 notches);
    float notch = 60;
    bool scrolling() const;
    void stopScrolling();

    // Viewport rect in window pixels.
    Rectangle viewportRect() const;

    bool acceptsDrag() const override { return true; }
    void beginDrag(const PointerEvent&) override { stopScrolling(); }
    void drag(const PointerEvent& e) override;

    void onDisable() override { stopScrolling(); }

private:
    // The content movement (window pixels) of `want` limited to the scrollable range.
    Vec2 limitMove(Vec2 want) const;
    float scale() const;
    uint64_t tween_ = 0;
};

}  // namespace qf
