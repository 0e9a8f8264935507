#pragma once
#include "engine/ui/PointerEvent.h"

namespace qf {

// Implemented by widget components (next to Component) that react to pointers.
// The UI finds, from the graphic under a pointer up through its parents, the
// first live handler that accepts presses and the first that accepts drags.
// A press goes to the press handler; the release goes to the same handler
// wherever the pointer is then; a click follows when the release is still over
// it and no drag started. A drag starts once the pointer has moved past the
// drag threshold (at once when the press and drag handler are the same widget).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool acceptsPress() const { return false; }
    virtual bool acceptsDrag() const { return false; }
    virtual void pointerDown(const PointerEvent&) {}
    virtual void pointerUp(const PointerEvent&) {}
    virtual void pointerClick(const PointerEvent&) {}
    virtual void beginDrag(const PointerEvent&) {}
    virtual void drag(const PointerEvent&) {}
    virtual void endDrag(const PointerEvent&) {}
};

}  // namespace qf
