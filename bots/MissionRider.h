#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bots/BikeRider.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace qf::content {

// The mission bot: rides the current city mission through the chase camera's
// controls only. It reads the mission's live objects to choose where to go next,
// rides there along the road graph, and does what the objective asks on arrival.
class MissionRider : public BikeRider {
public:
    // Where to go: points to pass in order, the last one the end.
    struct Goal {
        std::vector<Vec3> via;
        std::vector<std::optional<Vec3>> towards;  // per point: the heading wanted there, if any
        float endSpeed = 30;          // bike speed units through the end point
        bool stop = false;            // stop on the end point and stand there
        float speedCap = 1e9f;        // keep pace with something
        std::vector<float> speeds;    // set: ride straight through the points at these speeds (a trail)
        std::string what;             // for the trace
    };

    bool trace = false;  // prints what it does when that changes
    static inline bool traceAll = false;  // every new bot traces (the validator's --trace)
    const std::string& doing() const { return doing_; }

    void onFrame() override;

private:
    std::optional<Goal> goalFor(SceneObject& mission, BikeControl& bike);
    std::optional<Goal> heliGoal(SceneObject& mission, BikeControl& bike);
    std::optional<Goal> objectiveGoal(SceneObject& mission, BikeControl& bike);
    std::optional<Goal> checkpointGoal(SceneObject& mission, BikeControl& bike);
    std::optional<Goal> carGoal(SceneObject& mission, BikeControl& bike);
    // Behind a car that drives ahead, at its pace.
    Goal follow(SceneObject& car, BikeControl& bike, const char* what);
    void ride(Goal goal, BikeControl& bike);
    // Stands still and forgets the route planned.
    void halt();
    void onRecovered(bool crashed) override;

    std::vector<Vec3> plannedFor_;
    std::string doing_;
    double lastReplan_ = -1;
    Vec3 fleeTo_{0.0f};
    // Where the car being followed has driven, and how fast, on the road by its own lanes.
    Ref<SceneObject> trailOf_;
    std::vector<Vec3> trail_;
    std::vector<float> trailSpeed_;
    bool fleeing_ = false;
};

}  // namespace qf::content
