/*
 * Counts frames over windows of just over one second and draws the last finished window's count,
 * which is 0 until the first one closes.
 */
#include "ui/FpsDisplay.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Gui.h"

void FpsDisplay::onFirstFrame() { timeA = float(qf::Time::timeSinceLevelLoad()); }

void FpsDisplay::onFrame() {
    ++fps;
    const float now = float(qf::Time::timeSinceLevelLoad());
    if (now - timeA > 1.0f) {
        lastFps = fps;
        timeA = now;
        fps = 0;
    }
}

void FpsDisplay::onInterfacePass() { qf::Gui::label({450, 5, 30, 30}, std::to_string(lastFps), textStyle); }
