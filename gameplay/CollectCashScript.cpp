/*
 * A bike's touch reports the goal, then hides the container and the pick-up itself.
 */
#include "gameplay/CollectCashScript.h"

#include "gameplay/MissionObjective.h"

void CollectCashScript::onTriggerEnter(qf::Collider& other) {
    if (!mission::isBike(other)) return;
    mission::playPickupSound();
    mission::reportSuccess();
    mission::show(parentObj, false);
    object().setActive(false);
}
