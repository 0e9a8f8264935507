#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

// The same finger-drag orbit as CameraMovement, for objects without a camera of their own.
class RotationScript : public Component {
public:
    float cameraRotateSpeed = 5;
    float x = 0;
    Ref<SceneObject> vehicleRoot;
    float FieldOfView = 35;

    void onFrame() override;
};

}  // namespace qf
