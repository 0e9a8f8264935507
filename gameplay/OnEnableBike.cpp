/*
 * Sets the position only, on both switches; the rotation stays as it was.
 */
#include "gameplay/OnEnableBike.h"

#include "engine/core/Transform.h"

void OnEnableBike::onEnable() { transform().setPosition(DefaultPosition); }
void OnEnableBike::onDisable() { transform().setPosition(DefaultPosition); }
