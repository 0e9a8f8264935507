/*
 * Turns the object steadily; the default speed of 3 gives 300 degrees per second.
 */
#include "bike/Rotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace qf {

void Rotator::onFrame() { transform().rotate(Vec3(0, 0, speed * Time::deltaTime() / 0.01f), Space::Self); }

}  // namespace qf
