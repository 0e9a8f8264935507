/*
 * Counts the bike's colliders inside the zone and shows the defuse panel while the count is above
 * zero.
 */
#include "gameplay/BombDetection.h"

#include "gameplay/MissionObjective.h"

void BombDetection::onFirstFrame() { mission::show(bombDiffuseObject, false); }

void BombDetection::onTriggerEnter(qf::Collider& other) {
    if (!mission::isBike(other)) return;
    // Only the step from 0 to 1 plays the sound and opens the panel.
    if (bikeCollidersInside_++ > 0) return;
    mission::playPickupSound();
    mission::show(bombDiffuseObject, true);
}

void BombDetection::onTriggerExit(qf::Collider& other) {
    if (!mission::isBike(other) || bikeCollidersInside_ == 0) return;
    if (--bikeCollidersInside_ == 0) mission::show(bombDiffuseObject, false);
}

// A hidden zone gets no exits: whatever was inside counts as gone.
void BombDetection::onDisable() { bikeCollidersInside_ = 0; }
