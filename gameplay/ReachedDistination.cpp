/*
 * Lets a bike finish the mission, hiding itself so the same visit cannot count twice.
 */
#include "gameplay/ReachedDistination.h"

#include "gameplay/MissionObjective.h"

void ReachedDistination::onTriggerEnter(qf::Collider& other) {
    if (!mission::isBike(other)) return;
    mission::playPickupSound();
    object().setActive(false);
    mission::reportSuccess();
}
