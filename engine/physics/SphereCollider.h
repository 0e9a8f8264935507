#pragma once
#include "engine/physics/Collider.h"

namespace qf {

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    float volume(const Vec3& scale) const override;

private:
    // The largest axis of the scale stretches the sphere.
    float scaledRadius(const Vec3& scale) const;
    float radius_;
};

}  // namespace qf
