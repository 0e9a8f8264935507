#pragma once
#include "engine/core/Component.h"

// On the last checkpoint of a chain: turns its glow red, so the finish reads as one.
class FinalCheckPColor : public qf::Component {
public:
    // The start colour of the object's particle system.
    void ChangeColor();
    // The colour of its flat glow (the mesh renderers on the object itself).
    void ChangeSpriteColor();
};
