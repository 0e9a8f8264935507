/*
 * Switches the city between mission and free-ride state as the mission goes on and off.
 */
#include "gameplay/OnDiableRescue.h"

#include "engine/core/SceneObject.h"
#include "gameplay/GameManager.h"
#include "gameplay/CarObjective.h"

using namespace qf;

void OnDiableRescue::onEnable() {
    objective::removeTrafficCars();
    if (SceneObject* p = pickDestination.get()) p->setActive(true);
}

void OnDiableRescue::onDisable() {
    objective::reloadTraffic(traffic.get());
    // Done before RescueMissionSettings, so the enemy is already switched on during that call.
    if (SceneObject* e = enemy.get()) e->setActive(true);
    if (GameManager* gm = GameManager::instance.get()) gm->RescueMissionSettings();
}
