#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ComponentRegistry.h"

namespace qf {

// A soft dark disc on the ground under its object, fading with height. The ground
// is found by the probe (the game points it at its physics ray cast); without one
// it is the plane y = groundHeight.
class BlobShadow : public Component {
public:
    // From a point straight down at most maxDistance: hit point and normal.
    using GroundProbe = std::function<bool(const Vec3& from, float maxDistance, Vec3& point, Vec3& normal)>;

    float size = 1.2f;         // diameter, metres
    float length = 0;          // along the object's heading; 0: as wide as long
    float opacity = 0.6f;
    float maxDistance = 6;     // no shadow higher than this above the ground
    float groundHeight = 0;
    Vec3 offset{0.0f};         // added to the object's position before probing

    static void setGroundProbe(GroundProbe probe) { probe_() = std::move(probe); }

    struct Placement {
        Vec3 centre;
        Vec3 normal;
        Vec3 forward;  // along the ground, the object's heading
        float alpha;
    };
    // Where the disc lies this frame; false when there is no ground in reach.
    bool place(Placement& out) const;

    static const std::vector<BlobShadow*>& all() { return ComponentRegistry<BlobShadow>::all(); }

private:
    static GroundProbe& probe_() {
        static GroundProbe p;
        return p;
    }
    ComponentRegistry<BlobShadow> registry_{this};
};

}  // namespace qf
