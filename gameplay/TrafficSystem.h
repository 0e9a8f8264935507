#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "gameplay/RoadGraph.h"

namespace qf {

class SceneObject;
class TrafficCar;

// City traffic around one camera. Cars live under a child object named
// "CarContainer", drive their lanes on the road graph, keep their distance, give
// way at junctions (a car enters a junction only when no clashing turn is taken
// and its exit has room; waiting cars go in the order they arrived), and brake for
// the bike. Cars appear and vanish in a ring around the camera so the count stays
// at the density of the stored quality level.
class TrafficSystem : public Component {
public:
    static constexpr const char* kContainerName = "CarContainer";

    std::shared_ptr<const RoadGraph> roads;
    bool intenseTraffic = true;  // density of the load on the first frame
    float spawnRadius = 170;     // cars are placed within this distance of the camera
    float despawnRadius = 210;   // and removed beyond it
    float hiddenRadius = 70;     // while running, new cars appear no nearer than this
    uint64_t seed = 7;

    // Fresh traffic around `camera` (null: the main camera): the old car container is
    // removed and a new one filled at the density of the quality level and the switch.
    void load(SceneObject* camera, bool intense);
    // Follows another camera without reloading.
    void setActiveCamera(SceneObject* camera);
    SceneObject* activeCamera() const { return camera_.get(); }
    SceneObject* container() const { return container_.get(); }
    bool loaded() const { return loaded_; }
    bool intense() const { return intense_; }
    int targetCount() const { return target_; }
    std::vector<TrafficCar*> cars() const;
    // Cars kept around the camera at a quality level (0..3, clamped).
    static int carsFor(int quality, bool intense);

    void onFirstFrame() override;
    void onPhysicsStep() override;

private:
    struct Claim {
        Ref<TrafficCar> car;
        int turn = -1;
        bool granted = false;
    };

    void prune();
    void despawnFar(const Vec3& centre);
    void spawnAround(const Vec3& centre, float minRadius, int maxNew);
    bool trySpawn(const Vec3& centre, float minRadius);
    void removeCar(TrafficCar& car);
    void extendRoute(TrafficCar& car);
    void request(TrafficCar& car, int turn);
    void release(TrafficCar& car);
    void grantClaims();
    bool roomAtStart(int lane) const;
    float freeDistance(const TrafficCar& car) const;
    void drive(TrafficCar& car, float dt);
    void place(TrafficCar& car) const;
    Vec3 cameraPosition() const;
    void refreshNearLanes(const Vec3& centre);
    void sortIntoLanes();

    Ref<SceneObject> camera_;
    Ref<SceneObject> container_;
    Ref<SceneObject> bike_;
    Vec3 bikePosition_{0.0f};
    std::vector<Ref<TrafficCar>> cars_;
    std::vector<TrafficCar*> live_;  // cars_ resolved once per step
    // Per lane, the cars on it and where (a car just into a turn also still fills
    // the end of the lane it left); rebuilt every step.
    struct Occupant {
        const TrafficCar* car;
        float s;
    };
    std::vector<std::vector<Occupant>> byLane_;
    std::vector<int> occupiedLanes_;
    std::vector<std::vector<Claim>> claims_;  // per junction, in order of arrival
    std::vector<int> nearLanes_;
    Vec3 nearLanesCentre_{1e9f};
    Vec3 lastCentre_{1e9f};
    double nextBikeLookup_ = 0;
    Random random_;
    bool loaded_ = false;
    bool intense_ = true;
    int target_ = 0;
};

}  // namespace qf
