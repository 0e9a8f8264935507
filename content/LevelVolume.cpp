/*
 * Adds one to bikeEntries for each entering collider whose object is tagged Bike.
 */
#include "content/LevelVolume.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace qf::content {

void LevelVolume::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Bike")) ++bikeEntries;
}

}  // namespace qf::content
