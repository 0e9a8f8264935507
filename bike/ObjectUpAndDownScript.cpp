/*
 * Moves a child between two local positions read once at the first frame. Many delayed steps are
 * pending at a time, and they share NextPosition, so a turn made by one steers those after it.
 */
#include "bike/ObjectUpAndDownScript.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace qf {

void ObjectUpAndDownScript::onFirstFrame() {
    if (SceneObject* c = ChildTransform.get()) Position_1 = c->transform().localPosition();
    if (SceneObject* s = SecondTransform.get()) Position_2 = s->transform().localPosition();
    NextPosition = Position_2;
}

void ObjectUpAndDownScript::onFrame() { startRoutine(stepLater()); }

Routine ObjectUpAndDownScript::stepLater() {
    co_await wait::seconds(0.5f);
    step();
}

void ObjectUpAndDownScript::step() {
    SceneObject* c = ChildTransform.get();
    if (!c) return;
    Transform& t = c->transform();
    t.setLocalPosition(math::approach(t.localPosition(), NextPosition, Move_Speed * Time::deltaTime()));
    // Turning within 0.1 of the end means the child need not land on it exactly.
    if (glm::length(t.localPosition() - NextPosition) <= 0.1f) ChangeDestination();
}

void ObjectUpAndDownScript::ChangeDestination() {
    const Vec3 d = NextPosition - Position_1;
    // NextPosition is a copy of one of the two ends, so a near-zero distance to Position_1 tells
    // which one was being headed for.
    NextPosition = glm::dot(d, d) < 1e-10f ? Position_2 : Position_1;
}

}  // namespace qf
