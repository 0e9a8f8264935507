/*
 * Clears its own active flag, so switching the parent back on leaves it hidden.
 */
#include "gameplay/OnEnableDisableBombPlant.h"

#include "engine/core/SceneObject.h"

void OnEnableDisableBombPlant::onDisable() { object().setActive(false); }
