#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qf {

// Keeps a water plane under the camera: every UpdateInterval seconds it jumps
// under the main camera once that is more than DistanceSnap away horizontally.
class WaterplaneFollow : public Component {
public:
    float DistanceSnap = 1000;
    float UpdateInterval = 2;  // seconds
    Vec3 initialPosition{0.0f};
    float distanceSnapSq = 0;
    float timeUntilNextUpdate = 0;

    void onFirstFrame() override;
    void onFrame() override;
    void Reset();
};

}  // namespace qf
