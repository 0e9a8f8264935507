#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "gameplay/RoadGraph.h"

namespace qf {

class Rigidbody;
class SceneObject;
class WheelCollider;

// The driver of a mission car: a rigid body on four wheel colliders, steered and
// powered through its wheels like any car, so it can be rammed, pushed and
// spun. It follows the lanes of the road graph (right-hand traffic) along the
// shortest way to its chase target, or away from a threat, slows for the turn
// paths through junctions and stops at a still target. A hunter closes the last
// metres straight at its target to ram it, backs off after a hit and finds its
// lane again. Switched off, it stands on its brakes.
class CarAIDriver : public Component {
public:
    enum class Goal { Chase, Flee };

    std::shared_ptr<const RoadGraph> roads;
    Goal goal = Goal::Chase;
    Ref<SceneObject> target;  // chase: where to go; may move (replanned every second)
    Ref<SceneObject> threat;  // flee: what to keep away from
    std::string targetTag;    // set: the target (chase) or threat (flee) is the object with this tag
    bool homeOnEnable = false;  // switched on, it starts again from where it was made
    float maxSpeed = 12;      // m/s on open street and straight through junctions
    float turnSpeed = 6.5f;   // m/s on the turn paths that bend
    float arriveRadius = 4;   // a chase ends this far along the road from the target
    float rammingDistance = 0;  // > 0: within this, drive straight at the target
    float backOffSeconds = 1.5f;  // after touching the target, brake and wait
    float maxMotorTorque = 950;   // N m per driven (rear) wheel
    float maxBrakeTorque = 2600;  // N m per wheel
    float maxSteer = 34;          // degrees
    float wheelBase = 2.7f;

    Ref<Rigidbody> body;
    std::vector<Ref<WheelCollider>> frontWheels, rearWheels;

    // The chase target of the Part's boss and rescue cars.
    void setChaseTarget(SceneObject* t);
    // Reached a still chase target (stays true while it stands there).
    bool arrived() const { return arrived_; }
    bool ramming() const { return ramming_; }
    // The lane or turn path it follows, where along it, and the lanes still ahead.
    int lane() const { return lane_; }
    float along() const { return s_; }
    const std::vector<int>& route() const { return route_; }
    // Metres along the road still to go to the chase target (infinite while fleeing).
    float distanceToGoal() const;
    // Forward speed in m/s (negative reversing).
    float forwardSpeed() const;

    // A car object under `parent` with the traffic model of `colour`, a body, its
    // box, four wheels and this driver (switched on), at the pose.
    static CarAIDriver& create(SceneObject& parent, const std::string& name, int colour, const Vec3& position,
                               const Quat& rotation, std::shared_ptr<const RoadGraph> roads);

    void onWake() override;
    void onEnable() override;
    void onDisable() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const Collision& c) override;

private:
    bool locate();
    void plan(const Vec3& goalPoint);
    void extendAway(const Vec3& from);
    void advance();
    int parallelLane(int l) const;
    Vec3 pointAhead(float ahead) const;
    float speedAhead(float v) const;
    void applyControls(float wantedSpeed, float steerDegrees, float dt);
    void hold();
    bool isTargetBody(const Collision& c) const;

    Vec3 homePosition_{0.0f};
    Quat homeRotation_{1, 0, 0, 0};
    int lane_ = -1;
    float s_ = 0;
    std::vector<int> route_;
    int goalLane_ = -1;
    float goalS_ = 0;
    Vec3 plannedFor_{1e9f};
    double nextPlan_ = 0;
    bool arrived_ = false;
    bool ramming_ = false;
    double backOffUntil_ = -1;
    float stuckTime_ = 0;
    double reverseUntil_ = -1;
    float upsideDown_ = 0;
    float steer_ = 0;
};

}  // namespace qf
