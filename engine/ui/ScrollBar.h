#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace qf {

class ScrollView;

// A scroll view's bar: a thin track at the right edge of its rect with a thumb the
// size and place of the part of the content in view. Drawn only while the content
// overflows the viewport; it catches no pointers.
class ScrollBar : public Graphic {
public:
    Ref<ScrollView> view;
    float width = 8;  // layout units
    Color thumb{1, 1, 1, 0.55f};

    ScrollBar() {
        raycastTarget = false;
        color = Color(1, 1, 1, 0.12f);
    }
    // The thumb's share of the track and its top as a share from the top (0 .. 1);
    // false while nothing overflows.
    bool thumbSpan(float& size, float& top) const;
    void populate(UiPainter& painter, const Rectangle& rect, Color finalColor, float scale) override;
};

}  // namespace qf
