#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

class Skidmarks;
class WheelCollider;

// Lays a tyre mark behind its wheel collider every physics step while the wheel
// slides sideways. The bike switches it on while the wheel touches the ground.
class WheelSkidmarks : public Component {
public:
    Ref<SceneObject> skidCaller;  // root of the hierarchy: its rigid body gives the velocity
    float startSlipValue = 0.4f;
    Ref<Skidmarks> skidmarks;
    int lastSkidmark = -1;
    Ref<WheelCollider> wheel_col;

    void onFirstFrame() override;
    void onPhysicsStep() override;
};

}  // namespace qf
