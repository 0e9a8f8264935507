#pragma once
#include "engine/core/Component.h"

namespace qf {
class SceneObject;
}

// The self-hiding warning line and fade panels: each time the panel shows it
// plays its animation and hides itself TimeToDisable seconds of game time later
// (so a hide waits while the game is paused).
class AutoDisable : public qf::Component {
public:
    float TimeToDisable = 2;
    bool isWarningImage = false;

    // While a menu controller exists and its garage panel is inactive, a panel
    // whose parent has that panel's name skips its animation.

    // The enable step, for callers that restart a panel that may already show:
    // it shows the object and starts the display time again from 0.
    void restart();
    // The animation state this panel plays.
    const char* stateName() const { return isWarningImage ? "Warning Image" : "Fade Panel"; }

    void onEnable() override;
    void onDisable() override;

private:
    void enableStep();
    bool animationSuppressed() const;
};
