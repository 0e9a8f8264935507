/*
 * Schedules the destruction of its own object when it is enabled.
 */
#include "ui/GameplayNotification.h"

#include "engine/core/Engine.h"

void GameplayNotification::onEnable() { qf::destroy(object(), kLifetime); }
