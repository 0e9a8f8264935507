/*
 * Describes a capsule in unscaled local units and leaves scaling to the moment a shape or volume
 * is requested.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace qf {

// A cylinder with hemispherical ends along one local axis; height counts the ends.
class CapsuleCollider : public Collider {
public:
    // The values double as indices into the scale vector in scaled(), so they must stay 0, 1 and
    // 2.
    enum Direction { X = 0, Y = 1, Z = 2 };

    CapsuleCollider(float radius = 0.5f, float height = 2.0f, Direction direction = Y)
        : radius_(radius), height_(height), direction_(direction) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    Direction direction() const { return direction_; }
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(Direction d);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    float volume(const Vec3& scale) const override;

private:
    // Outputs the world radius and the length between the caps, which is never negative.
    void scaled(const Vec3& scale, float& radius, float& cylinder) const;
    float radius_;
    float height_;
    Direction direction_;
};

}  // namespace qf
