/*
 * Sets a flag on the bike's first pass that stays set until ResetCheckPointsParentScript::Reset
 * clears it.
 */
#include "gameplay/ResetCheckPointScript.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

void ResetCheckPointScript::onTriggerEnter(qf::Collider& other) {
    if (other.object().compareTag("Bike")) HasPlayerReached = true;
}
