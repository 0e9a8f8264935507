/*
 * Reactivates only the grandchild, so a container that is itself switched off keeps the pick-up
 * hidden; with too few children nothing happens.
 */
#include "gameplay/OnEnableDisableCollectCashDeliever.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

void OnEnableDisableCollectCashDeliever::onEnable() {
    qf::Transform& t = transform();
    if (t.childCount() == 0) return;
    qf::Transform& first = t.child(0);
    if (first.childCount() > 0) first.child(0).object().setActive(true);
}

void OnEnableDisableCollectCashDeliever::onDisable() { object().setActive(false); }
