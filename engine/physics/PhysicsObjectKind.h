#pragma once

namespace qf {

// What a Bullet collision object's user pointer is (its user index says which).
enum PhysicsObjectKind : int {
    kForeignObject = 0,   // made outside this layer
    kBodyObject = 1,      // a Rigidbody
    kColliderObject = 2,  // a Collider standing on its own (static or trigger)
};

}  // namespace qf
