/*
 * Turns a fixed table of street spots into gantries with a trigger box across the road. Each trap
 * passes its threshold to a TriggerEnterExit, whose speed event turns on the GameManager's capture
 * camera. The traps start inactive and are listed in the RandomSpeedTrackers on their group; the
 * caller gets that same list. Positions come from CityBuilder's street lines, so the table depends
 * on the size of that grid.
 */
#include "world/SpeedTraps.h"

#include <array>

#include "world/CityBuilder.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/GameManager.h"
#include "gameplay/RandomSpeedTrackers.h"
#include "gameplay/TriggerEnterExit.h"

namespace qf::content {
namespace {

// `street` indexes the lines the street belongs to and `block` the lines crossing it, so block + 1
// must exist as well. {true, 5, 3, 100} stands at x = xs[5], halfway between zs[3] and zs[4].
struct Spot {
    bool northSouth;  // on a north-south street (else east-west)
    int street;       // index of the street line
    int block;        // the block it crosses, between junctions block and block + 1
    float threshold;
};

// Mid-block, two or more blocks from the edge the bike's spawn points face, so
// a run along the street reaches the speed first.
constexpr std::array<Spot, 8> kSpots = {{{true, 5, 3, 100},
                                         {true, 6, 5, 120},
                                         {true, 4, 4, 140},
                                         {true, 3, 5, 100},
                                         {true, 1, 3, 120},
                                         {true, 2, 6, 140},
                                         {false, 6, 2, 100},
                                         {false, 5, 4, 120}}};

// Tested from the highest down, so a threshold takes the colour of the highest limit it reaches;
// below 120 it is yellow.
Color thresholdColour(float t) {
    if (t >= 140) return Color(0.9f, 0.15f, 0.12f);
    if (t >= 120) return Color(0.95f, 0.55f, 0.1f);
    return Color(0.95f, 0.85f, 0.15f);
}

void part(SceneObject& parent, const char* name, Vec3 at, Vec3 size, const Material& m) {
    SceneObject& o = createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.addComponent<MeshRenderer>(Mesh::box(size), m);
}

}  // namespace

std::vector<Ref<SceneObject>> buildSpeedTraps(SceneObject& cityRoot) {
    const auto& xs = CityBuilder::streetsX();
    const auto& zs = CityBuilder::streetsZ();
    const float half = CityBuilder::kLaneWidth * CityBuilder::kLanesPerDirection;
    SceneObject& group = createObject("SpeedTraps", &cityRoot);
    auto& random = group.addComponent<RandomSpeedTrackers>();
    const Material post = Material::colored(Color(0.25f, 0.26f, 0.28f));
    for (const Spot& s : kSpots) {
        const Vec3 at = s.northSouth ? Vec3(xs[size_t(s.street)], CityBuilder::kRoadTop,
                                            (zs[size_t(s.block)] + zs[size_t(s.block) + 1]) * 0.5f)
                                     : Vec3((xs[size_t(s.block)] + xs[size_t(s.block) + 1]) * 0.5f,
                                            CityBuilder::kRoadTop, zs[size_t(s.street)]);
        SceneObject& trap = createObject("SpeedTrap", &group);
        trap.layer = Layers::kIgnoreRaycast;
        trap.transform().setPositionAndRotation(at, math::euler(0, s.northSouth ? 90.0f : 0.0f, 0));
        // Across the whole road (local x runs along the street, local z across it).
        auto& box = trap.addComponent<BoxCollider>(Vec3(3, 4, 2 * half));
        // The box is 4 high, so raising its centre by 2 stands it on the road surface.
        box.setCenter(Vec3(0, 2, 0));
        box.setTrigger(true);
        auto& t = trap.addComponent<TriggerEnterExit>();
        t.speedToBeCapture = s.threshold;
        // The manager is looked up when the event fires, not when the trap is built, and without
        // one nothing happens.
        t.onSpeedReached.add([] {
            if (GameManager* gm = GameManager::instance.get()) gm->TurnOnSpeedCaptureCam();
        });
        const Material sign = Material::colored(thresholdColour(s.threshold));
        // The posts are centred 0.6 outside the road edge and are 0.3 thick, so their outer faces
        // lie at half + 0.75. The gantry's length of 2 * half + 1.5 ends flush with them.
        for (float side : {-1.0f, 1.0f}) part(trap, "Post", Vec3(0, 3, side * (half + 0.6f)), Vec3(0.3f, 6, 0.3f), post);
        part(trap, "Gantry", Vec3(0, 5.8f, 0), Vec3(0.5f, 0.5f, 2 * half + 1.5f), sign);
        part(trap, "Camera", Vec3(0, 5.2f, half * 0.5f), Vec3(0.6f, 0.5f, 0.9f), post);
        trap.setActive(false);
        random.speedTrackers.push_back(trap);
    }
    return random.speedTrackers;
}

}  // namespace qf::content
