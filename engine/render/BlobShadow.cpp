/*
 * Finds the ground below an object and lays a disc on it whose alpha falls evenly with height,
 * from opacity at the ground to 0 at maxDistance.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/SceneObject.h"

namespace qf {

bool BlobShadow::place(Placement& out) const {
    Vec3 from = transform().position() + offset;
    Vec3 hit, normal(0, 1, 0);
    if (const GroundProbe& probe = probe_()) {
        if (!probe(from, maxDistance, hit, normal)) return false;
    } else {
        if (from.y < groundHeight) return false;
        hit = Vec3(from.x, groundHeight, from.z);
    }
    float height = glm::length(from - hit);
    if (height > maxDistance) return false;
    normal = math::normalized(normal);
    Vec3 fwd = math::projectOnPlane(transform().forward(), normal);
    // An object facing straight along the normal has no heading on the ground, so world +Z stands
    // in.
    if (glm::length(fwd) < 1e-4f) fwd = math::projectOnPlane(Vec3(0, 0, 1), normal);
    out.centre = hit + normal * 0.02f;
    out.normal = normal;
    out.forward = math::normalized(fwd);
    out.alpha = opacity * (1 - height / std::max(maxDistance, 1e-4f));
    return true;
}

}  // namespace qf
