/*
 * Computes the angle from the game clock each frame, so the swing cannot drift and stays within
 * limit either side of zero.
 */
#include "bike/Pendulum.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace qf {

void Pendulum::onWake() {
    if (randomStart) random = Engine::current().random().value();
}

void Pendulum::onFrame() {
    const float angle = limit * std::sin(float(Time::time()) + random * speed);
    transform().setLocalRotation(math::euler(0, 0, angle));
}

}  // namespace qf
