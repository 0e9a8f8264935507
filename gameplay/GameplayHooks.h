#pragma once
// What the gameplay controller asks of an owner that may be absent from a run:
// the garage's shown bike (the menu scene may never have run). An empty hook
// means that owner is absent and its step is skipped.
#include <functional>

namespace qf {
class SceneObject;
}

struct GameplayHooks {
    // The bike shown in the garage (the video-unlock reward pays toward it).
    static inline std::function<int()> garageBikeIndex;

    static void reset() {
        garageBikeIndex = nullptr;
    }
};
