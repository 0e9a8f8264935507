/*
 * Turns radius, height and axis into a Bullet capsule. Setters that change a value ask for a
 * rebuild, and both the shape and the volume take their scaled sizes from scaled(), so they agree.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace qf {

void CapsuleCollider::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (h == height_) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(Direction d) {
    if (d == direction_) return;
    direction_ = d;
    shapeChanged();
}

void CapsuleCollider::scaled(const Vec3& scale, float& radius, float& cylinder) const {
    Vec3 s = glm::abs(scale);
    float along = s[direction_];
    float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    radius = std::max(1e-4f, std::abs(radius_) * across);
    cylinder = std::max(0.0f, std::abs(height_) * along - 2 * radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) const {
    float r, c;
    scaled(scale, r, c);
    switch (direction_) {
        case X: return std::make_unique<btCapsuleShapeX>(r, c);
        case Z: return std::make_unique<btCapsuleShapeZ>(r, c);
        default: return std::make_unique<btCapsuleShape>(r, c);
    }
}

float CapsuleCollider::volume(const Vec3& scale) const {
    float r, c;
    scaled(scale, r, c);
    // A cylinder plus two half spheres.
    return math::kPi * r * r * (c + 4.0f / 3.0f * r);
}

}  // namespace qf
