#include "bike/TyreForcePoint.h"

#include <algorithm>

#include "bike/BikeControl.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace qf {

void TyreForcePoint::onEnable() {
    BikeControl* bike = object().component<BikeControl>();
    if (!bike || bike->wheels.empty()) return;
    const Rigidbody* body = object().component<Rigidbody>();
    const float weightShare =
        body ? body->mass() * glm::length(PhysicsWorld::get().gravity()) / float(bike->wheels.size()) : 0.0f;
    const float target = bike->bikeSetting.shiftCentre.y + aboveCentreOfMass;
    for (const WheelComponent& w : bike->wheels) {
        WheelCollider* c = w.collider.get();
        if (!c) continue;
        // The collider measures from its contact point, which rides with the
        // suspension: take the contact of the wheel at rest, in by the spring's
        // target and by its share of the weight.
        const float travel = std::max(0.0f, c->suspensionDistance);
        const JointSpring& s = c->suspensionSpring;
        float compression = s.targetPosition * travel + (s.spring > 0 ? weightShare / s.spring : 0.0f);
        compression = std::clamp(compression, 0.0f, travel);
        const float contact = c->transform().localPosition().y + c->center.y - travel + compression - c->radius;
        c->forceAppPointDistance = target - contact;
    }
}

}  // namespace qf
