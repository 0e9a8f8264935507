#pragma once
// The one seam through which bike/ reaches the game manager (gameplay/), which
// fills these when it wakes. Each hook reads the live manager itself and does
// nothing without one; an empty hook means no manager, and the step is skipped.
#include <functional>

namespace qf {

class SceneObject;
class Transform;

struct BikeGameHooks {
    // Whether a mission runs whose reset sends the bike back to its last checkpoint
    // (otherwise a reset stands the bike up where it is).
    static inline std::function<bool()> checkpointMissionRunning;
    // The running mission's latest reset checkpoint, or null.
    static inline std::function<SceneObject*()> missionResetPoint;
    // The bike entered a parking spot's completion volume: the manager's park effect
    // on the current bike (or `bike` without one).
    static inline std::function<void(const Transform& volume, SceneObject& bike)> parkedEffect;
    // The speed photo's camera move has ended.
    static inline std::function<void()> speedCaptureAnimationDone;
};

}  // namespace qf
