#pragma once
#include "engine/core/Math.h"

namespace qf {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;  // the hit collider's rigid body, if it has one
};

}  // namespace qf
