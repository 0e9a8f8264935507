#pragma once
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"

namespace qf {

class Animator;

// Evaluates every enabled Animator once a frame, at the animation stage, with the
// frame's scaled time (a stopped clock still evaluates, with dt 0).
class AnimationSystem : public EngineModule {
public:
    void add(Animator& a);
    void remove(Animator& a);
    size_t animatorCount() const { return animators_.size(); }

    void animate(float dt) override;

private:
    std::vector<Ref<Animator>> animators_;
    bool adopted_ = false;
};

}  // namespace qf
