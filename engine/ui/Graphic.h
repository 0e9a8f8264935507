#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rectangle.h"

namespace qf {

class UiPainter;

// Something a canvas draws inside its object's rect. With raycastTarget set it
// also catches pointers over that rect, so whatever lies below never sees them.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Multiplies color; buttons set it for their pressed and disabled looks.
    Color tint = Color::white();

    // Draws into rect (window pixels) with the final colour: color x tint x the
    // alpha of the canvas groups above. scale is window pixels per layout unit.
    virtual void populate(UiPainter& painter, const Rectangle& rect, Color finalColor, float scale) = 0;
};

}  // namespace qf
