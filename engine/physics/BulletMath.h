/*
 * Copies values component by component, without changing axes or units.
 */
#pragma once
// Conversions between the engine's maths types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace qf::bt {

inline btVector3 vec(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 vec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
// Bullet's constructor takes w last and the engine's takes it first, so the two overloads order
// their arguments differently.
inline btQuaternion quat(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat quat(const btQuaternion& q) { return {float(q.w()), float(q.x()), float(q.y()), float(q.z())}; }
inline btTransform pose(const Vec3& p, const Quat& q) { return btTransform(quat(q), vec(p)); }

}  // namespace qf::bt
