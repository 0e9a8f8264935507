#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class UiImage;
}

// The defuse panel: while its button is held the radial image empties; empty, the
// bomb is defused. Letting go keeps the fill, so a defuse may take several presses,
// but hiding the panel fills it again.
class BombDiffuseScript : public qf::Component {
public:
    qf::Ref<qf::UiImage> diffuseImageScale;  // fill 1 = untouched
    float diffuseTime = 4;                   // seconds of holding needed
    bool isHold = false;

    void onEnable() override;
    void onFrame() override;
    void onDisable() override;

    void HoldDiffuseButton();
    void ReleaseDiffuseButton();
};
