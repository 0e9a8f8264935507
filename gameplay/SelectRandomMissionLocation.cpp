#include "gameplay/SelectRandomMissionLocation.h"

#include "engine/core/Random.h"

void SelectRandomMissionLocation::onEnable() {
    if (randomLocation.empty()) return;
    random = qf::Random::global().range(0, int(randomLocation.size()));
    if (qf::SceneObject* o = randomLocation[size_t(random)].get()) o->setActive(true);
}
