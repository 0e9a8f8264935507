/*
 * Reports a mission's success when a bike enters the pick-up; isBike is tested first, so nothing
 * else reaches the arrival gate that onEnable arms.
 */
#include "gameplay/CollectCashScript.h"

#include "gameplay/MissionObjective.h"

void CollectCashScript::onTriggerEnter(qf::Collider& other) {
    if (!mission::isBike(other) || !objective::arrived(arrival_)) return;
    mission::playPickupSound();
    mission::reportSuccess();
    mission::show(parentObj, false);
    object().setActive(false);
}

void CollectCashScript::onEnable() { objective::arm(arrival_); }

void CollectCashScript::onTriggerExit(qf::Collider& other) {
    if (mission::isBike(other)) arrival_.exit();
}
