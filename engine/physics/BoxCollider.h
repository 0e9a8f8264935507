/*
 * A box collider whose size holds full, unscaled edge lengths; the object's scale is applied when
 * the shape or volume is worked out.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace qf {

class BoxCollider : public Collider {
public:
    explicit BoxCollider(const Vec3& size = Vec3(1.0f)) : size_(size) {}
    Vec3 size() const { return size_; }
    void setSize(const Vec3& s);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    float volume(const Vec3& scale) const override;

private:
    Vec3 size_;
};

}  // namespace qf
