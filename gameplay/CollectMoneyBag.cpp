/*
 * Ends the first half of a two-step errand: the pick-up reveals the next place without reporting
 * success.
 */
#include "gameplay/CollectMoneyBag.h"

#include "gameplay/MissionObjective.h"

void CollectMoneyBag::onTriggerEnter(qf::Collider& other) {
    if (!mission::isBike(other)) return;
    mission::playPickupSound();
    mission::show(bossDestination, true);
    mission::show(descriptionImage, true);
    object().setActive(false);
}
