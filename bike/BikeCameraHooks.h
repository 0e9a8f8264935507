#pragma once
#include <functional>

namespace qf {

class SceneObject;

// What the chase camera reads from controllers of later parts of the game. Each
// hook is empty until its controller fills it, and an empty hook skips its step.
struct BikeCameraHooks {
    // The current mission index of the gameplay controller.
    static inline std::function<int()> randomMission;
    // The latest reached checkpoint of the current mission, or null.
    static inline std::function<SceneObject*()> latestCheckPoint;
    // Starts the blink of a respawned bike.
    static inline std::function<void(SceneObject&)> blink;
};

}  // namespace qf
