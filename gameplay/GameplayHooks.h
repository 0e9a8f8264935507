#pragma once
// What the gameplay controller asks of owners that may be absent from a run: the
// garage's shown bike (the menu scene may never have run) and the per-object
// detail switch of the scenery (set by the scene that has such scenery). An empty
// hook means that owner is absent and its step is skipped.
#include <functional>

namespace qf {
class SceneObject;
}

struct GameplayHooks {
    // The bike shown in the garage (the video-unlock reward pays toward it).
    static inline std::function<int()> garageBikeIndex;
    // Per-object detail switch of one SmallObjects entry.
    static inline std::function<void(qf::SceneObject&, bool)> applyDetail;

    static void reset() {
        garageBikeIndex = nullptr;
        applyDetail = nullptr;
    }
};
