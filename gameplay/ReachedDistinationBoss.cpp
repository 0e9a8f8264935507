/*
 * Sends the boss car here on enable and grants the win when a bike enters while the boss's
 * BikeFollowRegion has stayWithBoss set.
 */
#include "gameplay/ReachedDistinationBoss.h"

#include "engine/core/SceneObject.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/GameManager.h"
#include "gameplay/CarObjective.h"

using namespace qf;

void ReachedDistinationBoss::onEnable() {
    if (SceneObject* boss = bossCar.get())
        if (auto* driver = boss->component<CarAIDriver>()) driver->setChaseTarget(&object());
}

void ReachedDistinationBoss::onTriggerEnter(Collider& other) {
    if (!objective::isBike(other)) return;
    SceneObject* boss = bossCar.get();
    auto* region = boss ? boss->component<BikeFollowRegion>() : nullptr;
    // A missing boss car or region also refuses the win. Nothing is changed on refusal, so a later
    // entry is judged afresh.
    if (!region || !region->stayWithBoss) return;
    if (GameManager* gm = GameManager::instance.get()) gm->PlaySoundOnShot();
    objective::reportSuccess();
    if (SceneObject* g = greenBelt.get()) g->setActive(true);
}
