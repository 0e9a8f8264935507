/*
 * Switches the checkpoints on at each enable and never hides them itself.
 */
#include "gameplay/OnEnableDisableBuildingCheckp.h"

void OnEnableDisableBuildingCheckp::onEnable() {
    if (qf::SceneObject* c = checkpoints.get()) c->setActive(true);
}
