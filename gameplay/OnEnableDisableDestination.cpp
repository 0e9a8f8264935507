/*
 * Brings back a first child hidden during an earlier run; a layout without children is left alone.
 */
#include "gameplay/OnEnableDisableDestination.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

void OnEnableDisableDestination::onEnable() {
    if (transform().childCount() > 0) transform().child(0).object().setActive(true);
}

void OnEnableDisableDestination::onDisable() { object().setActive(false); }
