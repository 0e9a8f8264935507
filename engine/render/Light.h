#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ComponentRegistry.h"

namespace qf {

enum class LightType { Directional, Point, Spot };

// A light shining along its object's +Z (directional and spot). The brightest
// directional light is the sun unless the render settings name one; of the point
// and spot lights the renderer uses the few that matter most to each camera.
class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;       // point and spot: no light beyond this distance
    float spotAngle = 30;   // spot: full cone angle, degrees
    // Share of this light that full daylight drowns, where the sun reaches: 1 for a
    // headlight, which then shows at dusk and in the shade of tunnels, not at noon.
    float daylightFade = 0;

    Vec3 direction() const;

    static const std::vector<Light*>& all() { return ComponentRegistry<Light>::all(); }

private:
    ComponentRegistry<Light> registry_{this};
};

}  // namespace qf
