/*
 * Turns the object afresh each physics step; without a target its rotation is left alone.
 */
#include "bike/LookAtHelper.h"

namespace qf {

void LookAtHelper::onPhysicsStep() {
    if (SceneObject* t = lookatTarget.get()) transform().lookAt(t->transform().position());
}

}  // namespace qf
