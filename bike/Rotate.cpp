/*
 * Turns the object about its own z axis, at 5 × 45 = 225 degrees per second.
 */
#include "bike/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace qf {

void Rotate::onFirstFrame() { speed = 5; }

void Rotate::onFrame() { transform().rotate(Vec3(0, 0, speed * 45 * Time::deltaTime()), Space::Self); }

}  // namespace qf
