/*
 * Works out from the content and viewport frames how much of the content is in view, then draws a
 * track and thumb to match. The thumb is measured afresh at each draw, so the bar follows whatever
 * moves the content.
 */
#include "engine/ui/ScrollBar.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"

namespace qf {

bool ScrollBar::thumbSpan(float& size, float& top) const {
    ScrollView* sv = view.get();
    UiRect* content = sv ? sv->content.get() : nullptr;
    if (!content) return false;
    const Rectangle c = UiRect::frameOf(content->object()).rect;
    const Rectangle v = sv->viewportRect();
    if (c.height <= v.height + 0.5f) return false;
    size = v.height / c.height;
    // Y grows upwards: content 400 high whose top is 150 above the viewport's, 100 high, gives
    // size 0.25 and top 0.375, at most 0.75.
    top = std::clamp((c.yMax() - v.yMax()) / c.height, 0.0f, 1.0f - size);
    return true;
}

void ScrollBar::populate(UiPainter& painter, const Rectangle& rect, Color finalColor, float scale) {
    float size = 0, top = 0;
    if (!thumbSpan(size, top)) return;
    const float w = width * scale;
    const Rectangle track{rect.xMax() - w - 2 * scale, rect.y + 2 * scale, w, rect.height - 4 * scale};
    painter.quad(track, finalColor);
    const float a = finalColor.a / std::max(color.a, 1e-3f);  // the fade of the groups above
    painter.quad({track.x, track.yMax() - track.height * (top + size), w, track.height * size},
                 Color(thumb.r, thumb.g, thumb.b, thumb.a * a));
}

}  // namespace qf
