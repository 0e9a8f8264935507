/*
 * Passes each frame to CameraMovement::orbitFrame with this component's own angle and settings.
 */
#include "bike/RotationScript.h"

#include "bike/CameraMovement.h"

namespace qf {

void RotationScript::onFrame() {
    CameraMovement::orbitFrame(transform(), vehicleRoot.get(), x, cameraRotateSpeed, FieldOfView);
}

}  // namespace qf
