/*
 * Turns a speed capture's camera rig on and off and carries it along an eased arc. Enabling the
 * move rewinds and places it at once, then each frame advances t_ on unscaled time. Reaching 1
 * sets ended_, so AnimationHelperScript, if present, hears of the end once per enable.
 */
#include "bike/SpeedCaptureCamera.h"

#include <algorithm>
#include <cmath>

#include "bike/AnimationHelperScript.h"
#include "bike/BikeGameHooks.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace qf {

void SpeedCaptureCamera::OnSpeedCaptureCamAnimationComplete() {
    if (BikeGameHooks::speedCaptureAnimationDone) BikeGameHooks::speedCaptureAnimationDone();
}

void SpeedCaptureCamera::TurnOnSpeedCaptureCam(const Camera* like) {
    SceneObject* rig = SpeedCaptureCam.get();
    if (!rig) return;
    if (Camera* cam = rig->component<Camera>(); cam && like) {
        cam->clearMode = like->clearMode;
        cam->clearColor = like->clearColor;
        cam->farClip = like->farClip;
    }
    rig->setActive(true);
}

void SpeedCaptureCamera::TurnOffSpeedCaptureCam() {
    if (SceneObject* rig = SpeedCaptureCam.get()) rig->setActive(false);
}

void SpeedCaptureCamMove::onEnable() {
    t_ = 0;
    ended_ = false;
    place();
}

void SpeedCaptureCamMove::onFrame() {
    if (ended_) return;
    // The floor on duration keeps a zero from dividing; the cap lands the last frame exactly on
    // toYaw.
    t_ = std::min(1.0f, t_ + Time::unscaledDeltaTime() / std::max(duration, 1e-3f));
    place();
    if (t_ < 1) return;
    ended_ = true;
    if (auto* helper = object().component<AnimationHelperScript>()) helper->OnAnimEndEvent();
}

void SpeedCaptureCamMove::place() {
    // Eased both ways, as a hand-held pan would be.
    const float s = t_ * t_ * (3 - 2 * t_);
    // With the defaults, halfway gives s = 0.5 and yaw 0, which puts the camera at (0, 1.1, 3.6).
    const float yaw = (fromYaw + (toYaw - fromYaw) * s) * 3.14159265f / 180.0f;
    const Vec3 local(std::sin(yaw) * radius, heightAbove, std::cos(yaw) * radius);
    transform().setLocalPosition(local);
    const Vec3 lookAt(0, 0.7f, 0);
    transform().setLocalRotation(math::lookRotation(lookAt - local));
}

}  // namespace qf
