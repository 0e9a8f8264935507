#pragma once
#include <functional>

namespace qf {

class SceneObject;

// What the chase camera reads from an owner that may be absent: the bike's blink
// helper. An empty hook skips its step.
struct BikeCameraHooks {
    // Starts the blink of a respawned bike.
    static inline std::function<void(SceneObject&)> blink;
};

}  // namespace qf
