/*
 * Clears the city for the boss chase on enable and undoes the chase's leftovers on disable.
 */
#include "gameplay/OnEnableBossCar.h"

#include "engine/core/SceneObject.h"
#include "gameplay/GameManager.h"
#include "gameplay/CarObjective.h"
#include "gameplay/SelectRandomMissionLocation.h"

using namespace qf;

void OnEnableBossCar::onEnable() {
    objective::removeTrafficCars();
    if (SceneObject* d = bossDestination.get()) d->setActive(true);
}

void OnEnableBossCar::onDisable() {
    // The location picker goes off before GiveProtocolToBossCarSettings runs, so it is already
    // disabled during that call. The boss car itself stays switched on here.
    if (SceneObject* boss = bossCar.get())
        if (auto* picker = boss->component<SelectRandomMissionLocation>()) picker->setEnabled(false);
    if (GameManager* gm = GameManager::instance.get()) gm->GiveProtocolToBossCarSettings();
    if (SceneObject* c = canvas.get()) c->setActive(false);
    // Free ride after a chase has its traffic again.
    objective::reloadTraffic(traffic.get());
}
