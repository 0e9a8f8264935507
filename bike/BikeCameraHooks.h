#pragma once
#include <functional>

namespace qf {

class SceneObject;

// What the chase camera reads from owners that may be absent: the checkpoint
// chain of a mission and the bike's blink helper. An empty hook skips its step.
struct BikeCameraHooks {
    // The latest reached checkpoint of the current mission, or null.
    static inline std::function<SceneObject*()> latestCheckPoint;
    // Starts the blink of a respawned bike.
    static inline std::function<void(SceneObject&)> blink;
};

}  // namespace qf
