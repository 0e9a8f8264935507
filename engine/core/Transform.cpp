/*
 * Places objects in a tree, storing position, rotation and scale relative to the parent and
 * deriving world values on demand. A change marks the node and those beneath it stale; the next
 * world read calls refresh, which brings the ancestors up to date before the node itself. World
 * setters work backwards, turning their argument into the parent's space and storing only the
 * local result. Changes of parent go through the engine, which setParent wraps to keep the world
 * pose.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace qf {

// A stale child is skipped with its whole subtree: refresh updates parents first, so nothing fresh
// lies under a stale node. Code that clears stale_ must keep that order.
void Transform::invalidateTree() {
    stale_ = true;
    for (Transform* c : children_)
        if (!c->stale_) c->invalidateTree();
}

void Transform::refresh() const {
    if (!stale_) return;
    if (parent_) {
        parent_->refresh();
        world_ = parent_->world_ * localMatrix();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ = false;
    ++version_;
}

// A root's local position is its world position, so this skips refresh and leaves the cache as it
// was.
Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    refresh();
    return Vec3(world_[3]);
}

Quat Transform::rotation() const {
    refresh();
    return worldRotation_;
}

// A product of scales that ignores rotation. Under a parent scaled (2, 1, 1), a child turned 90
// degrees about z still reads (2, 1, 1), though its x axis lies along the parent's unstretched y.
Vec3 Transform::lossyScale() const {
    refresh();
    return worldScale_;
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    invalidate();
}

void Transform::setRotation(const Quat& q) {
    // Normalizing keeps rounding errors from building up over repeated turns.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    invalidate();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

// Scaling the rotation's columns means a point is scaled first, then rotated, then moved.
Mat4 Transform::localMatrix() const {
    Mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vec4(localPosition_, 1.0f);
    return m;
}

Mat4 Transform::localToWorld() const {
    refresh();
    return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::transformPoint(const Vec3& p) const {
    refresh();
    return Vec3(world_ * Vec4(p, 1.0f));
}

// Undoes the ancestors' transforms from the root down, then this one's move, turn and scale,
// reading local fields only. With position (10, 0, 0) and scale 2, the point (14, 0, 0) becomes
// (2, 0, 0). An axis of scale 0 gives 0 instead of dividing.
Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    Vec3 v = parent_ ? parent_->inverseTransformPoint(p) : p;
    // Containers mostly sit at their parent's origin, unturned and unscaled.
    if (localPosition_ == Vec3(0.0f) && localRotation_ == Quat(1, 0, 0, 0) && localScale_ == Vec3(1.0f)) return v;
    Vec3 s = localScale_;
    Vec3 local = glm::inverse(localRotation_) * (v - localPosition_);
    return {s.x != 0 ? local.x / s.x : 0.0f, s.y != 0 ? local.y / s.y : 0.0f,
            s.z != 0 ? local.z / s.z : 0.0f};
}

Vec3 Transform::transformVector(const Vec3& v) const {
    refresh();
    return Vec3(world_ * Vec4(v, 0.0f));
}

Vec3 Transform::inverseTransformVector(const Vec3& v) const {
    Vec3 r = parent_ ? parent_->inverseTransformVector(v) : v;
    Vec3 local = glm::inverse(localRotation_) * r;
    Vec3 s = localScale_;
    return {s.x != 0 ? local.x / s.x : 0.0f, s.y != 0 ? local.y / s.y : 0.0f,
            s.z != 0 ? local.z / s.z : 0.0f};
}

void Transform::translate(const Vec3& d, Space space) {
    if (space == Space::Self) setPosition(position() + rotation() * d);
    else setPosition(position() + d);
}

void Transform::rotate(const Vec3& e, Space space) {
    Quat q = math::euler(e);
    // Multiplying on the right turns about the object's own axes; on the left, below, about the
    // world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = math::angleAxis(degrees, axis);
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = math::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(d) > 1e-6f) setRotation(math::lookRotation(d, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::detachChild(Transform* c) {
    children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;  // would make a cycle
    // The world pose is read before reparent, while the old parent still defines it.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    Engine::current().reparent(owner_, newParent ? &newParent->object() : nullptr);
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        // parent_ is the new parent by now. A world scale of 6 under a parent of 2 becomes a local
        // 3; a parent axis of 0 takes the world scale unchanged.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        setLocalScale({ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z});
    }
}

// Each part matches direct children only, and the first of several equal names wins. An empty path
// returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& v = parent_->children_;
    return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The index counts places after removal: moving A to 1 in A, B, C gives B, A, C. Too large an
    // index means last.
    index = std::clamp(index, 0, int(v.size()));
    v.insert(v.begin() + index, this);
}

}  // namespace qf
