/*
 * Raises this object's sorting order to 1 when a collider tagged Bike enters its trigger and puts
 * it back to 0 on exit, ignoring other colliders.
 */
#include "bike/MeshSortingOrder.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace qf {

void MeshSortingOrder::onTriggerEnter(Collider& other) { setOrder(other, 1); }
void MeshSortingOrder::onTriggerExit(Collider& other) { setOrder(other, 0); }

void MeshSortingOrder::setOrder(Collider& other, int order) {
    if (!other.object().compareTag("Bike")) return;
    if (auto* r = object().component<MeshRenderer>()) r->sortingOrder = order;
}

}  // namespace qf
