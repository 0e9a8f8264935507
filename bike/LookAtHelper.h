#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

// Keeps its object turned towards a target, in step with the physics.
class LookAtHelper : public Component {
public:
    Ref<SceneObject> lookatTarget;

    void onPhysicsStep() override;
};

}  // namespace qf
