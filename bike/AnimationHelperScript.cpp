#include "bike/AnimationHelperScript.h"

#include "bike/RiderHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace qf {

void AnimationHelperScript::onEnable() {
    if (RiderHooks::screenshotCamera) RiderHooks::screenshotCamera(object().component<Camera>());
}

void AnimationHelperScript::OnAnimEndEvent() { OnAnimEndEvents.invoke(); }

}  // namespace qf
