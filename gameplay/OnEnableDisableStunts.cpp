/*
 * Copies its own on and off state to one separate object, if set.
 */
#include "gameplay/OnEnableDisableStunts.h"

void OnEnableDisableStunts::onEnable() {
    if (qf::SceneObject* c = checkpoints.get()) c->setActive(true);
}

void OnEnableDisableStunts::onDisable() {
    if (qf::SceneObject* c = checkpoints.get()) c->setActive(false);
}
