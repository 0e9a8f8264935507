#pragma once
#include "content/LevelLayout.h"
#include "engine/core/Component.h"

namespace qf::content {

// Marks a trigger volume of a level with its kind and counts the times the bike
// entered it, so a rider or a check can see what was touched.
class LevelVolume : public Component {
public:
    VolumeKind kind = VolumeKind::Death;
    int bikeEntries = 0;

    void onTriggerEnter(Collider& other) override;
};

}  // namespace qf::content
