#pragma once
#include <array>

#include "engine/core/Math.h"

namespace qf {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};     // points from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
};

// A new touch between two colliders, as seen by one side of it.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's rigid body, if it has one
    Collider* thisCollider = nullptr;  // the collider on this side
    std::array<ContactPoint, 4> contacts{};
    int contactCount = 0;
    // Velocity of the other side minus this side's, just before the step that made the touch.
    Vec3 relativeVelocity{0.0f};
    // Total impulse the contact put on this side, in newton seconds.
    Vec3 impulse{0.0f};

    SceneObject& object() const;  // the other collider's object
};

}  // namespace qf
