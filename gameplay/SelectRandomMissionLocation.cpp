/*
 * Switches one layout on and the others off each time its object is enabled, after clearing the
 * defuse panel's hold flag.
 */
#include "gameplay/SelectRandomMissionLocation.h"

#include "engine/core/Random.h"
#include "gameplay/BombDiffuseScript.h"

void SelectRandomMissionLocation::onEnable() {
    if (BombDiffuseScript* b = BDS.get()) b->isHold = false;
    if (randomLocation.empty()) return;
    random = qf::Random::global().range(0, int(randomLocation.size()));
    if (nextLayout) {
        // An out-of-range choice leaves the drawn index standing and is used up all the same.
        if (*nextLayout >= 0 && *nextLayout < int(randomLocation.size())) random = *nextLayout;
        nextLayout.reset();
    }
    for (size_t i = 0; i < randomLocation.size(); ++i)
        if (qf::SceneObject* o = randomLocation[i].get())
            if (int(i) != random) o->setActive(false);
    if (qf::SceneObject* o = randomLocation[size_t(random)].get()) o->setActive(true);
}
