/*
 * Flips a stored flag and applies it to the tooltip object, if one is set.
 */
#include "ui/EnableTooltip.h"

void EnableTooltip::TriggerToolTip() {
    enable = !enable;
    if (qf::SceneObject* t = Tooltip.get()) t->setActive(enable);
}
