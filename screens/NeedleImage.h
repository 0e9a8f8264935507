#pragma once
#include "engine/ui/UiImage.h"

namespace qf::content {

// A gauge needle: a bar from the centre of its rect towards the edge, drawn at the
// roll (z rotation) of its object, so a gauge turns it by rotating the transform.
// At roll 0 it points straight up; positive roll turns it anticlockwise.
class NeedleImage : public UiImage {
public:
    float widthFraction = 0.06f;  // thickness as a fraction of the rect's width
    float lengthFraction = 0.45f; // reach as a fraction of the rect's height
    // Where it starts, as a fraction of the rect's height from the centre: 0 gives
    // a short tail behind the centre; above 0 a pointer in an outer ring only.
    float innerFraction = 0;

    void populate(UiPainter& painter, const Rectangle& rect, Color finalColor, float scale) override;
};

}  // namespace qf::content
