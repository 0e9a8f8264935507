#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ComponentRegistry.h"

namespace qf {

// Places the active children of its object in a column, a row or a grid, from
// the top-left corner, in sibling order; each child is pinned at the top left
// with its size kept (Vertical, Horizontal) or set to cellSize (Grid). With
// fitContent the object's own size along the stacking direction grows to hold
// them, which is what a scroll view's content wants. The UI applies every live
// group, deepest first so nested groups have their size before their parent
// stacks them, before it routes pointers and before it draws; apply() does one at once.
class LayoutGroup : public Component {
public:
    enum class Kind { Vertical, Horizontal, Grid };

    Kind kind = Kind::Vertical;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Vec2 spacing{0.0f, 0.0f};
    Vec2 cellSize{100.0f, 100.0f};
    int columns = 0;  // Grid: 0 fits as many as the width allows
    bool fitContent = true;

    LayoutGroup() = default;
    explicit LayoutGroup(Kind k) : kind(k) {}

    void apply();
    // Applies every live group, deepest first.
    static void applyAll();

    static const std::vector<LayoutGroup*>& all() { return ComponentRegistry<LayoutGroup>::all(); }

private:
    ComponentRegistry<LayoutGroup> registry_{this};
};

}  // namespace qf
