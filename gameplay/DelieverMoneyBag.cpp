/*
 * A bike's touch reports the goal; being shown is the only condition checked.
 */
#include "gameplay/DelieverMoneyBag.h"

#include "gameplay/MissionObjective.h"

void DelieverMoneyBag::onTriggerEnter(qf::Collider& other) {
    if (!mission::isBike(other)) return;
    mission::playPickupSound();
    mission::reportSuccess();
    object().setActive(false);
}
