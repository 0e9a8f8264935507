/*
 * Builds a Bullet sphere and computes its volume from one shared scaled radius, so the two agree.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace qf {

void SphereCollider::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

float SphereCollider::scaledRadius(const Vec3& scale) const {
    Vec3 s = glm::abs(scale);
    // Radius 0.5 under scale (1, -3, 2) gives 1.5; the floor keeps a zero radius or scale from
    // collapsing the sphere.
    return std::max(1e-4f, std::abs(radius_) * std::max(s.x, std::max(s.y, s.z)));
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) const {
    return std::make_unique<btSphereShape>(scaledRadius(scale));
}

float SphereCollider::volume(const Vec3& scale) const {
    float r = scaledRadius(scale);
    return 4.0f / 3.0f * math::kPi * r * r * r;
}

}  // namespace qf
