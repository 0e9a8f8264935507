#include "bike/CameraMovement.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace qf {
namespace {
constexpr float kTunedFrameRate = 30;
}  // namespace

void CameraMovement::onFirstFrame() { cam = object().component<Camera>(); }

void CameraMovement::onFrame() { orbitFrame(transform(), vehicleRoot.get(), x, cameraRotateSpeed, FieldOfView); }

void CameraMovement::orbitFrame(Transform& self, SceneObject* root, float& x, float rotateSpeed, float fieldOfView) {
    const float dt = Time::deltaTime();
    const Input& input = Engine::current().input();
    Camera* main = Camera::main();
    auto easeView = [&] {
        if (main) main->fieldOfView = math::lerp(main->fieldOfView, fieldOfView, dt);
    };
    if (input.pointerCount() == 1) {
        const Pointer& finger = input.pointers()[0];
        if (finger.phase == PointerPhase::Moved) {
            x = math::lerp(x, rotateSpeed * math::clamp(finger.deltaPosition.x, -2.0f, 2.0f), dt * 3);
            if (main) main->fieldOfView = fieldOfView;
            easeView();
        }
    } else {
        x = math::lerp(x, rotateSpeed * 0.02f, dt * 3);
        easeView();
    }
    // x is degrees per frame at the 30 frames a second it was tuned at: a faster
    // display turns the same degrees a second.
    if (root) self.rotateAround(root->transform().position(), Vec3(0, 1, 0), x * dt * kTunedFrameRate);
}

}  // namespace qf
