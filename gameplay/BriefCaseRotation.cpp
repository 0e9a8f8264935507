/*
 * Turns the object a little each frame, scaled by frame time to keep the speed steady.
 */
#include "gameplay/BriefCaseRotation.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace qf;

void BriefCaseRotation::onFrame() {
    Transform& t = transform();
    t.setLocalRotation(t.localRotation() * math::euler(0, 0, speed * Time::deltaTime()));
}
