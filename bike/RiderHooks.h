#pragma once
// What the rider's small helpers hand to controllers that arrive later. An empty
// hook means that controller is absent and the step is skipped.
#include <functional>

namespace qf {

class Camera;

struct RiderHooks {
    // The HUD controller's screenshot camera (the speed-capture photo).
    static inline std::function<void(Camera*)> screenshotCamera;

    static void reset() { screenshotCamera = nullptr; }
};

}  // namespace qf
