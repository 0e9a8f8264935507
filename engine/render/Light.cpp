/*
 * Reads the direction from the object's transform at each call, storing nothing.
 */
#include "engine/render/Light.h"

#include "engine/core/SceneObject.h"

namespace qf {

Vec3 Light::direction() const { return transform().forward(); }

}  // namespace qf
