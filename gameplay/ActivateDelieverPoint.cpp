/*
 * Deactivates the component's own object when its OK button is pressed.
 */
#include "gameplay/ActivateDelieverPoint.h"

#include "engine/core/SceneObject.h"

void ActivateDelieverPoint::OkayButton() { object().setActive(false); }
