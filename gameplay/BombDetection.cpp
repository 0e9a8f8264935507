#include "gameplay/BombDetection.h"

#include "gameplay/MissionObjective.h"

void BombDetection::onFirstFrame() { mission::show(bombDiffuseObject, false); }

void BombDetection::onEnable() { objective::arm(arrival_); }

void BombDetection::onTriggerEnter(qf::Collider& other) {
    // The bike has several colliders: the first one in is the arrival.
    if (!mission::isBike(other) || !objective::arrived(arrival_)) return;
    mission::playPickupSound();
    mission::show(bombDiffuseObject, true);
}

void BombDetection::onTriggerExit(qf::Collider& other) {
    // It has left only when the last one has.
    if (mission::isBike(other) && arrival_.exit()) mission::show(bombDiffuseObject, false);
}
