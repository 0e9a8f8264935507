#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace qf {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object within its parent.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; invalidate(); }
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); invalidate(); }
    void setLocalScale(const Vec3& s) { localScale_ = s; invalidate(); }
    Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { localRotation_ = math::euler(e); invalidate(); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(math::euler(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    // The local +z axis counts as forward, +x as right and +y as up.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void setForward(const Vec3& f) { setRotation(math::lookRotation(f)); }

    Mat4 localMatrix() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    // Directions only turn, so they keep their length; transformVector also applies scale, and
    // transformPoint adds the offset as well.
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    Vec3 transformVector(const Vec3& v) const;
    Vec3 inverseTransformVector(const Vec3& v) const;

    void translate(const Vec3& d, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

    // Changes when the world pose may have changed: the same number twice means the
    // same pose, so a reader that kept it can skip comparing.
    uint32_t poseVersion() const {
        refresh();
        return version_;
    }

    // Changes whenever any object anywhere is given another parent.
    static uint64_t hierarchyVersion() { return hierarchyVersion_; }

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    size_t childCount() const { return children_.size(); }
    // The index is not checked; it must be below childCount().
    Transform& child(size_t i) const { return *children_[i]; }
    // This is the live list: re-parenting or reordering while iterating over it can invalidate the
    // iterators.
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // The huge index is clamped to the end of the list by setSiblingIndex.
    void setAsLastSibling() { setSiblingIndex(int(1u << 30)); }
    void setAsFirstSibling() { setSiblingIndex(0); }

private:
    friend class SceneObject;
    friend class Engine;
    void detachChild(Transform* c);
    // The world pose is kept, not recomputed from the root at every read: a change of
    // a local pose or a parent marks the object and everything under it stale, and
    // the next read brings it (and the stale ones above it) up to date. A fresh
    // object implies fresh ancestors, so a stale one has only stale descendants.
    void invalidate() {
        if (!stale_) invalidateTree();
    }
    void invalidateTree();
    void refresh() const;

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    mutable bool stale_ = true;
    mutable uint32_t version_ = 0;
    static inline uint64_t hierarchyVersion_ = 0;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1.0f};
};

}  // namespace qf
