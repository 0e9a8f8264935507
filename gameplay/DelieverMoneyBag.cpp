/*
 * Reports the goal when a bike's entry passes the gate, then switches itself off; enabling it
 * again arms the gate anew.
 */
#include "gameplay/DelieverMoneyBag.h"

#include "gameplay/MissionObjective.h"

void DelieverMoneyBag::onTriggerEnter(qf::Collider& other) {
    if (!mission::isBike(other) || !objective::arrived(arrival_)) return;
    mission::playPickupSound();
    mission::reportSuccess();
    object().setActive(false);
}

void DelieverMoneyBag::onEnable() { objective::arm(arrival_); }

void DelieverMoneyBag::onTriggerExit(qf::Collider& other) {
    if (mission::isBike(other)) arrival_.exit();
}
