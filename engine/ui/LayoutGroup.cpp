/*
 * Lays out children by writing their anchors, pivot and position, then sizes the group's own rect
 * from the space they took. applyAll gathers the enabled groups with their depth in the hierarchy
 * and runs apply on each; apply walks the children once, keeping a cursor (x, y) and the furthest
 * edges reached.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace qf {

void LayoutGroup::applyAll() {
    std::vector<std::pair<int, LayoutGroup*>> live;
    for (LayoutGroup* g : all()) {
        if (!g->isActiveAndEnabled()) continue;
        int depth = 0;
        for (SceneObject* p = g->object().parent(); p; p = p->parent()) ++depth;
        live.push_back({depth, g});
    }
    // Stable, so groups at equal depth keep the order in which all() lists them.
    std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, g] : live) g->apply();
}

void LayoutGroup::apply() {
    UiRect* self = object().component<UiRect>();
    std::vector<UiRect*> items;
    for (Transform* t : transform().children()) {
        SceneObject& c = t->object();
        if (!c.activeSelf()) continue;
        if (UiRect* r = c.component<UiRect>()) items.push_back(r);
    }
    // Own width in layout units, for grids that fit their columns.
    float width = 0;
    if (self) {
        UiFrame f = UiRect::frameOf(object());
        // The frame is in window pixels, so dividing by its scale gives the layout units that
        // padding and cellSize use.
        width = f.scale > 0 ? f.rect.width / f.scale : 0;
    }
    int cols = 1;
    if (kind == Kind::Grid) {
        // n columns need only n - 1 gaps, hence the one spacing added to the width: 320 units with
        // cells of 100, gaps of 10 and no padding give 330 / 110 = 3. Without a UiRect the width
        // is 0 and the result falls back to at least one column.
        cols = columns > 0 ? columns
                           : std::max(1, int(std::floor((width - paddingLeft - paddingRight + spacing.x) /
                                                        std::max(1.0f, cellSize.x + spacing.x))));
    }
    float x = paddingLeft, y = paddingTop, extentX = paddingLeft, extentY = paddingTop;
    for (size_t i = 0; i < items.size(); ++i) {
        UiRect& r = *items[i];
        if (kind == Kind::Grid) r.sizeDelta = cellSize;
        Vec2 size = r.sizeDelta;
        if (kind == Kind::Grid) {
            int col = int(i) % cols, row = int(i) / cols;
            x = paddingLeft + col * (cellSize.x + spacing.x);
            y = paddingTop + row * (cellSize.y + spacing.y);
        }
        r.anchorMin = r.anchorMax = {0, 1};
        r.pivot = {0, 1};
        // The anchor is the parent's top edge and y grows upwards, so moving down is negative.
        r.anchoredPosition = {x, -y};
        extentX = std::max(extentX, x + size.x);
        extentY = std::max(extentY, y + size.y);
        if (kind == Kind::Vertical) y += size.y + spacing.y;
        if (kind == Kind::Horizontal) x += size.x + spacing.x;
    }
    if (!fitContent || !self) return;
    // Grow along the stacking direction only; a stretched axis keeps its anchors.
    if (kind != Kind::Horizontal && self->anchorMin.y == self->anchorMax.y)
        self->sizeDelta.y = extentY + paddingBottom;
    if (kind == Kind::Horizontal && self->anchorMin.x == self->anchorMax.x)
        self->sizeDelta.x = extentX + paddingRight;
}

}  // namespace qf
