/*
 * Enabling points the HUD's m_camera at this object's camera, if a HUD exists; clip-end events go
 * straight to subscribers.
 */
#include "bike/AnimationHelperScript.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "ui/CanvasManager.h"

namespace qf {

void AnimationHelperScript::onEnable() {
    if (CanvasManager* hud = CanvasManager::instance.get()) hud->m_camera = object().component<Camera>();
}

void AnimationHelperScript::OnAnimEndEvent() { OnAnimEndEvents.invoke(); }

}  // namespace qf
