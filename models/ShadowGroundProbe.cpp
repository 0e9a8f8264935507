/*
 * Hands BlobShadow a ground lookup that casts straight down through whichever physics world exists
 * at that moment.
 */
#include "models/ShadowGroundProbe.h"

#include "models/BikeBuilder.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/BlobShadow.h"

namespace qf::content {

void installShadowGroundProbe() {
    BlobShadow::setGroundProbe([](const Vec3& from, float maxDistance, Vec3& point, Vec3& normal) {
        PhysicsWorld* world = PhysicsWorld::find();
        if (!world) return false;
        // The mask is every layer but the bike's; a miss returns false and leaves point and normal
        // untouched.
        auto hit = world->raycast(from, Vec3(0, -1, 0), maxDistance, ~Layers::bit(BikeBuilder::kBikeLayer));
        if (!hit) return false;
        point = hit->point;
        normal = hit->normal;
        return true;
    });
}

}  // namespace qf::content
