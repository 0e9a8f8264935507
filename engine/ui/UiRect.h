#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rectangle.h"

namespace qf {

class SceneObject;

// A laid-out rectangle and the number of window pixels per layout unit there.
struct UiFrame {
    Rectangle rect;
    float scale = 1;
};

// Where a UI object sits inside its parent's rectangle. Anchors are fractions of
// the parent rect (anchorMin == anchorMax pins a point, different values stretch);
// the pivot is the fraction of this rect that anchoredPosition places; sizeDelta
// adds to the stretched size. Positions and sizes are layout units (see Canvas).
// The object's local scale (x, y) scales the rect about its pivot and carries on
// to the children, which is how panels pop in.
// An object under a canvas without a UiRect fills its parent's rect.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    UiRect() = default;
    // Pinned at one anchor point with a fixed size.
    UiRect(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot_ = {0.5f, 0.5f})
        : anchorMin(anchor), anchorMax(anchor), pivot(pivot_), anchoredPosition(position), sizeDelta(size) {}

    // Fills the parent, inset by the given margins (layout units).
    void stretch(float left = 0, float right = 0, float bottom = 0, float top = 0);
    void setAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }

    // This rect inside a parent frame.
    UiFrame resolve(const UiFrame& parent) const;
    // Window-pixel rect for the engine's current screen size.
    Rectangle screenRect() const;

    // The frame of any object under a canvas, for a window of the given size.
    // Objects outside every canvas get the whole window at scale 1.
    static UiFrame frameOf(const SceneObject& object, Vec2 screen);
    static UiFrame frameOf(const SceneObject& object);
};

}  // namespace qf
