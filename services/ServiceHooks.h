#pragma once
// Steps the platform services take in controllers built separately; each owner
// fills its hook, and an empty hook skips the step.
#include <functional>

struct ServiceHooks {
    // The consent scene's menu load clears the HUD's "came back through the garage
    // button" flag (CanvasManager::isGarage).
    static inline std::function<void()> clearGarageReturn;

    static void reset() { clearGarageReturn = nullptr; }
};
