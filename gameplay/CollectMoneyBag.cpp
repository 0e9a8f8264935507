/*
 * Swaps the bag for its delivery point and hint once a bike's entry passes the arrival gate, which
 * onEnable arms and a bike's exit updates.
 */
#include "gameplay/CollectMoneyBag.h"

#include "gameplay/MissionObjective.h"

void CollectMoneyBag::onTriggerEnter(qf::Collider& other) {
    if (!mission::isBike(other) || !objective::arrived(arrival_)) return;
    mission::playPickupSound();
    mission::show(bossDestination, true);
    mission::show(descriptionImage, true);
    object().setActive(false);
}

void CollectMoneyBag::onEnable() { objective::arm(arrival_); }

void CollectMoneyBag::onTriggerExit(qf::Collider& other) {
    if (mission::isBike(other)) arrival_.exit();
}
