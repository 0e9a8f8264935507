#pragma once
#include "engine/core/Component.h"
#include "engine/ui/GuiStyle.h"

// Counts frames per second of scene time and shows the last count in a small
// label near the top of the screen.
class FpsDisplay : public qf::Component {
public:
    float timeA = 0;
    int fps = 0;  // frames counted since timeA
    int lastFps = 0;
    qf::GuiStyle textStyle;

    void onFirstFrame() override;
    void onFrame() override;
    void onInterfacePass() override;
};
