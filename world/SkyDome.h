#pragma once
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace qf::content {

// What the sky of a place looks like. Colours are as seen, unlit and unfogged.
struct SkyLook {
    Color zenith{0.30f, 0.52f, 0.84f};
    Color horizon{0.70f, 0.80f, 0.90f};  // also the fog colour, so far things melt into it
    Color below{0.55f, 0.62f, 0.66f};    // under the horizon, where no ground reaches
    Color sun{1.0f, 0.93f, 0.80f};
    Vec3 sunDirection{0.4f, -0.7f, 0.6f};  // the way the sunlight travels
    float sunSize = 1;                     // 0: no sun disc
    float clouds = 0.6f;                   // cover above, 0 to 1
    Color cloudTint{1, 1, 1};
    // Far silhouettes round the horizon: up to two ridges, nearest last.
    int ridges = 2;
    Color ridgeFar{0.52f, 0.62f, 0.68f};
    Color ridgeNear{0.38f, 0.50f, 0.46f};
    float ridgeHeight = 1;  // about 4 degrees at 1
    bool skyline = false;   // towers on the far ridge
    // A layer far below (stunt tracks): 0 none, 1 a sea of clouds, 2 a textured ground.
    int floor = 0;
    Color floorColor{1, 1, 1};
    float floorDepth = 180;  // metres below the camera the floor seems to lie, for its drift
    uint32_t seed = 7;
    bool plain = false;  // the lowest quality: gradient, sun and one ridge only
};

// A backdrop that keeps round the main camera just inside its far clip: a gradient
// dome, a sun, a cloud layer, far ridges and, for places high up, a floor of clouds or
// land far below. Its layers are unlit and unfogged, its horizon the fog's colour.
class SkyDome : public Component {
public:
    SkyLook look;
    float reach = 0.9f;  // share of the far clip the dome stands at

    static SkyDome& build(SceneObject& parent, const SkyLook& look);

    void onLateFrame() override;

    Ref<MeshRenderer> clouds, floor;
};

}  // namespace qf::content
