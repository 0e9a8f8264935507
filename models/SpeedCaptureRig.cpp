/*
 * Builds an inactive child camera under the bike and routes its animation-end event back to the
 * SpeedCaptureCamera component on the bike itself.
 */
#include "models/SpeedCaptureRig.h"

#include "bike/AnimationHelperScript.h"
#include "bike/SpeedCaptureCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "gameplay/ScreenShotCapture.h"

namespace qf::content {

void addSpeedCaptureRig(SceneObject& bike) {
    SceneObject& rig = createObject("SpeedCaptureCam", &bike);
    Camera& cam = rig.addComponent<Camera>();
    cam.fieldOfView = 45;
    cam.depth = 1;
    auto& helper = rig.addComponent<AnimationHelperScript>();
    rig.addComponent<ScreenShotCapture>().m_Camera = cam;
    rig.addComponent<SpeedCaptureCamMove>();
    rig.setActive(false);

    auto& capture = bike.addComponent<SpeedCaptureCamera>();
    capture.SpeedCaptureCam = rig;
    // The handler holds a Ref instead of a raw pointer, so an end event that comes after the
    // component is gone does nothing.
    Ref<SpeedCaptureCamera> owner(capture);
    helper.OnAnimEndEvents.add([owner] {
        if (SpeedCaptureCamera* c = owner.get()) c->OnSpeedCaptureCamAnimationComplete();
    });
}

}  // namespace qf::content
