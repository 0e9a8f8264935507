#pragma once
#include "engine/core/Math.h"

namespace qf {

// One pointer's state as the UI hands it to a widget; window pixels, origin at
// the bottom left.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};          // movement since the last event
    Vec2 pressPosition{0.0f};  // where the press began
};

}  // namespace qf
