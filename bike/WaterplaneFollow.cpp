/*
 * Recentres a water plane on the main camera, checking on a countdown instead of each frame. The
 * countdown starts at zero by default, so the first frame checks at once.
 */
#include "bike/WaterplaneFollow.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace qf {

void WaterplaneFollow::onFirstFrame() {
    initialPosition = transform().position();
    // Squared once to spare a square root per check; later changes to DistanceSnap are not picked
    // up.
    distanceSnapSq = DistanceSnap * DistanceSnap;
}

void WaterplaneFollow::onFrame() {
    timeUntilNextUpdate -= Time::deltaTime();
    if (timeUntilNextUpdate > 0) return;
    if (Camera* cam = Camera::main()) {
        const Vec3 c = cam->object().transform().position();
        const Vec3 p = transform().position();
        const float dx = c.x - p.x, dz = c.z - p.z;
        if (dx * dx + dz * dz > distanceSnapSq) transform().setPosition(Vec3(c.x, p.y, c.z));
    }
    timeUntilNextUpdate = UpdateInterval;
}

void WaterplaneFollow::Reset() { transform().setPosition(initialPosition); }

}  // namespace qf
