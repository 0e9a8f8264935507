#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

class Camera;

// Showcase orbit: one finger dragging sideways spins the camera about the shown
// vehicle; left alone it idles round slowly. The step is per frame on purpose.
class CameraMovement : public Component {
public:
    float cameraRotateSpeed = 5;
    float x = 0;
    Ref<SceneObject> vehicleRoot;
    float FieldOfView = 35;
    Ref<Camera> cam;

    void onFirstFrame() override;
    void onFrame() override;

    // One frame of the orbit for `self`, shared with RotationScript.
    static void orbitFrame(Transform& self, SceneObject* root, float& x, float rotateSpeed, float fieldOfView);
};

}  // namespace qf
