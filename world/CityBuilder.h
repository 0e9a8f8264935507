#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "gameplay/RoadGraph.h"

namespace qf {
class TrafficSystem;
}

namespace qf::content {

struct CityOptions {
    bool detail = true;    // optional scenery (trees, lamps, benches) switched on
    bool traffic = true;   // a Traffic object with its TrafficSystem
    uint64_t seed = 1207;  // building sizes and colours
};

// What the gameplay scene needs from the city it was given.
struct CityParts {
    Ref<SceneObject> root;
    std::shared_ptr<const RoadGraph> roads;
    std::vector<Ref<SceneObject>> spawnPoints;   // "BikeSpawnLocation", on northbound lanes
    std::vector<Ref<SceneObject>> stunts;        // the props under "Stunts"
    std::vector<Ref<SceneObject>> smallObjects;  // scenery with a renderer and a mesh collider each
    Ref<SceneObject> careerModeMissions;
    Ref<SceneObject> parkingLevelsParent;
    Ref<SceneObject> impossibleTracksParent;
    Ref<SceneObject> water;                      // trigger volume, tag "Water", layer Water
    Ref<SceneObject> traffic;                    // the object carrying the TrafficSystem
    Ref<TrafficSystem> trafficSystem;
    Ref<SceneObject> sun;
    Color skyColor;                              // camera clear colour that matches the fog

    Template rewardCollectParticle, speedCheckParticle, waterParticle, imposibleStuntDeathParticle, parkCheckParticle;
    std::vector<AudioClipPtr> sirens;
    Sprite sirenSpriteSimple, sirenSpriteSelected;
};

// The city of the gameplay scene: about a kilometre square of streets on a grid
// (two lanes each way, junctions with crossings), blocks of buildings on raised
// pavements, a park, a dirt lot of ramps, a waterfront quay with a pier over the
// water, and hills round the edge. Static geometry is merged per grid tile: one
// renderer and one triangle-mesh collider each. Asphalt and pavements are tagged "street",
// the park "grass", the lot and the park paths "dirt".
class CityBuilder {
public:
    static constexpr float kRoadTop = 0.45f;
    // The point on the road's surface above or below `p`.
    static Vec3 onRoad(const Vec3& p) { return {p.x, kRoadTop, p.z}; }
    static constexpr float kPavementTop = 0.6f;
    static constexpr int kLanesPerDirection = 2;
    static constexpr float kLaneWidth = 3.5f;
    static constexpr float kJunctionHalfSize = 11;  // crossing, crosswalks and stop lines
    static constexpr float kSpeedLimit = 13;        // m/s
    static constexpr float kQuayX = 440;            // water beyond this

    // Junction lines of the street grid (world x of the north-south streets, world z
    // of the east-west ones).
    static const std::vector<float>& streetsX();
    static const std::vector<float>& streetsZ();
    // The road graph of the grid alone (no scene objects).
    static std::shared_ptr<RoadGraph> roadGraph();

    // Builds the city under root; sets the render settings when a renderer runs.
    static CityParts build(SceneObject& root, const CityOptions& options = {});
};

}  // namespace qf::content
