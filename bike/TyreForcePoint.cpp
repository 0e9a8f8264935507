#include "bike/TyreForcePoint.h"

#include "bike/BikeControl.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/WheelCollider.h"

namespace qf {

void TyreForcePoint::onEnable() {
    BikeControl* bike = object().component<BikeControl>();
    if (!bike) return;
    const float target = bike->bikeSetting.shiftCentre.y - belowCentreOfMass;
    for (const WheelComponent& w : bike->wheels) {
        WheelCollider* c = w.collider.get();
        if (!c) continue;
        // The collider measures the distance from its contact point; take the contact
        // of the fully extended wheel in the bike's frame.
        const float contact = c->transform().localPosition().y + c->center.y - c->suspensionDistance - c->radius;
        c->forceAppPointDistance = target - contact;
    }
}

}  // namespace qf
