#pragma once
#include <string>

#include "engine/core/Component.h"

// Frame-time overlay across the top of the screen. While it exists it owns the
// target frame rate: vertical sync off, frameRate asked for every frame.
class FPSDisplay : public qf::Component {
public:
    int frameRate = 45;
    float deltaTime = 0;  // smoothed unscaled frame time

    // "{0:0.0} ms ({1:0.} fps)" of the smoothed frame time.
    std::string labelText() const;

    void onWake() override;
    void onFrame() override;
    void onInterfacePass() override;
};
