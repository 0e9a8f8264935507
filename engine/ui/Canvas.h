#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ComponentRegistry.h"

namespace qf {

// The root of a screen-space interface. Layout units are those of the reference
// resolution (1280x720); the canvas scales them to the window by blending the
// width and height ratios in log space ("scale with screen size"):
//   scale = 2 ^ lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight)
// With the default match of 0.5 a 1280x720 window has scale 1 and 2560x1440 has 2.
// Canvases draw in ascending sortingOrder (among equals, the one created later on
// top); pointers reach the topmost first. A disabled canvas neither draws nor receives.
// A canvas inside another one is laid out, faded, shielded and clipped by its
// parents and drawn in its parent's turn: after the parent's own graphics,
// sorted by sortingOrder among the canvases nested beside it.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    // False keeps the keyboard's focus ring off the buttons of this canvas (not
    // those of canvases nested in it).
    bool navigable = true;
    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;

    // Window pixels per layout unit for a window of the given size.
    float scaleFor(Vec2 screen) const;
    // No canvas on any ancestor.
    bool isRoot() const;
    // The canvas whose scale applies to this one (itself when it is a root).
    const Canvas& rootCanvas() const;

    // Creation order, which breaks ties of sortingOrder.
    uint64_t serial() const { return serial_; }
    static const std::vector<Canvas*>& all() { return ComponentRegistry<Canvas>::all(); }

private:
    static inline uint64_t nextSerial_ = 0;
    uint64_t serial_ = ++nextSerial_;
    ComponentRegistry<Canvas> registry_{this};
};

}  // namespace qf
