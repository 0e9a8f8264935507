/*
 * Keeps a list of animators without duplicates and evaluates the enabled ones on each animate()
 * call, the first of which also collects those enabled earlier.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace qf {

void AnimationSystem::add(Animator& a) {
    for (auto& r : animators_)
        if (r.get() == &a) return;
    animators_.emplace_back(a);
}

void AnimationSystem::remove(Animator& a) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &a || !r; });
}

void AnimationSystem::animate(float dt) {
    if (!adopted_) {  // animators enabled before this module was added never registered
        adopted_ = true;
        for (Animator* a : Engine::current().findObjectsOfType<Animator>())
            if (a->isActiveAndEnabled()) add(*a);
    }
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    auto live = animators_;  // callbacks may enable or disable animators
    // Tested per entry, since an earlier evaluate() may have disabled or destroyed this one. An
    // animator added meanwhile waits for the next call.
    for (auto& r : live)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->evaluate(dt);
}

}  // namespace qf
