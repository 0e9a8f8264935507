#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"

namespace qf {

void BoxCollider::setSize(const Vec3& s) {
    if (s == size_) return;
    size_ = s;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) const {
    Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(bt::vec(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    float smallest = std::min(half.x, std::min(half.y, half.z));
    if (smallest < 0.1f) shape->setMargin(smallest * 0.4f);
    return shape;
}

float BoxCollider::volume(const Vec3& scale) const {
    Vec3 s = glm::abs(size_ * scale);
    return s.x * s.y * s.z;
}

}  // namespace qf
