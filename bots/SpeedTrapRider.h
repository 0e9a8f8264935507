#pragma once
#include "bots/BikeRider.h"
#include "engine/core/Math.h"

namespace qf {
class BikeControl;
}  // namespace qf
class TriggerEnterExit;

namespace qf::content {

// The speed-trap bot of free ride: through the chase camera's controls only, it
// rides the streets to the start of a long run-up before a shown speed trap (the
// nearest run-up of a trap it can beat), and on along the street at full throttle
// with the nitro through the trap. A run that ends below the speed, or a crash,
// sends it round for another go.
class SpeedTrapRider : public BikeRider {
public:
    static constexpr float kRunUp = 250;      // metres of straight street before the trap
    static constexpr float kBeatable = 120;  // the fastest trap a run-up surely beats

    TriggerEnterExit* target() const;
    void onFrame() override;

private:
    bool pickTrap(BikeControl& bike);
    void plan(BikeControl& bike);
    void onRecovered(bool crashed) override;

    Ref<SceneObject> trap_;
    Vec3 along_{0.0f};    // the way the run-up rides
    Vec3 runUp_{0.0f};    // where it starts
    Vec3 lane_{0.0f};     // from the street's middle to the lane ridden
    bool planned_ = false;
    bool ranUp_ = false;  // on the run-up since the last plan
};

}  // namespace qf::content
