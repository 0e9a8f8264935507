/*
 * Turns a wheel's sideways slip into strips of tyre marks. The first frame looks up the root
 * object, the wheel and the builder; each physics step then adds a section or ends the strip, with
 * lastSkidmark carrying the link between steps.
 */
#include "bike/WheelSkidmarks.h"

#include <cmath>

#include "bike/Skidmarks.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace qf {

void WheelSkidmarks::onFirstFrame() {
    skidCaller = &transform().root()->object();
    wheel_col = object().component<WheelCollider>();
    skidmarks = Engine::current().findObjectOfType<Skidmarks>();
    // Without a builder in the scene no marks are laid (the game keeps no log).
}

void WheelSkidmarks::onPhysicsStep() {
    Skidmarks* marks = skidmarks.get();
    WheelCollider* wheel = wheel_col.get();
    if (!marks || !wheel) return;

    WheelHit hit;
    const bool touching = wheel->getGroundHit(hit);
    const float slip = touching ? std::fabs(hit.sidewaysSlip) : 0.0f;
    if (slip > startSlipValue) {
        Vec3 velocity(0.0f);
        if (SceneObject* caller = skidCaller.get())
            if (auto* body = caller->component<Rigidbody>()) velocity = body->velocity();
        // The mark is placed two time steps ahead along the velocity: 1.2 m at 30 m/s with 0.02 s
        // steps. A refused section returns -1, so the next one starts a new strip.
        lastSkidmark = marks->AddSkidMark(hit.point + velocity * Time::deltaTime() * 2.0f, hit.normal, slip * 0.5f,
                                          lastSkidmark);
    } else {
        // Forgetting the index keeps the next slide from being joined to this one.
        lastSkidmark = -1;
    }
}

}  // namespace qf
