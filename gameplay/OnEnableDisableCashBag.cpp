/*
 * Switches off each listed object that still exists, skipping empty entries.
 */
#include "gameplay/OnEnableDisableCashBag.h"

void OnEnableDisableCashBag::onDisable() {
    for (auto& o : obj)
        if (qf::SceneObject* p = o.get()) p->setActive(false);
}
