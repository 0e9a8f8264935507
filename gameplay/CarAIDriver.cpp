/*
 * Drives a car along the lanes of a road graph by setting torque, brake and steering on its wheel
 * colliders. A physics step updates the car's place on the graph (lane_, s_, route_), renews the
 * route towards the target or away from the threat, turns a point ahead into a steering angle and
 * a wanted speed, and hands both to applyControls. The route methods index the graph with lane_,
 * so locate must have found a lane before they run. Enabling clears the route and timers, so the
 * car plans again from where it stands.
 */
#include "gameplay/CarAIDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/TrafficCar.h"

namespace qf {

namespace {

// Only shapes how early the plan slows down; the braking itself follows the speed error in
// applyControls.
constexpr float kBrakeDecel = 4.5f;   // m/s^2 the speed plan counts on
constexpr float kReplanSeconds = 1.0f;
constexpr float kLostDistance = 6.5f;  // further from its lane than this: find the road again
constexpr float kWheelRadius = 0.34f;

float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

// The nearest body on the object or its ancestors, null if there is none or the object is null.
Rigidbody* bodyAbove(SceneObject* o) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (Rigidbody* b = t->object().component<Rigidbody>()) return b;
    return nullptr;
}

}  // namespace

CarAIDriver& CarAIDriver::create(SceneObject& parent, const std::string& name, int colour, const Vec3& position,
                                 const Quat& rotation, std::shared_ptr<const RoadGraph> roads) {
    SceneObject& o = Engine::current().createObject(name, &parent);
    // Set before the driver is added, so that onWake records this pose as home.
    o.transform().setPositionAndRotation(position, rotation);
    Material look;
    look.vertexColors = true;
    TrafficCar::wear(o.addComponent<MeshRenderer>(TrafficCar::model(colour), look), colour);
    // The hull stands clear of the road; the wheels carry it.
    auto& box = o.addComponent<BoxCollider>(Vec3(TrafficCar::kWidth, 0.95f, TrafficCar::kLength));
    // Half the box height plus 0.5 puts its underside 0.5 m above the car's origin.
    box.setCenter({0, 0.5f + 0.95f * 0.5f, 0});
    auto& rb = o.addComponent<Rigidbody>();
    rb.setMass(1200);
    rb.setAngularDrag(0.6f);
    rb.setCenterOfMass({0, 0.35f, 0.1f});  // low, so a ram spins it rather than rolls it
    auto& driver = o.addComponent<CarAIDriver>();
    driver.roads = std::move(roads);
    driver.body = rb;
    const float x = TrafficCar::kWidth * 0.5f - 0.17f, z = driver.wheelBase * 0.5f;
    // The loop below takes the first two as front wheels, so names and mounts must keep this
    // order.
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const Vec3 mounts[4] = {{-x, 0.5f, z}, {x, 0.5f, z}, {-x, 0.5f, -z}, {x, 0.5f, -z}};
    for (int i = 0; i < 4; ++i) {
        SceneObject& w = Engine::current().createObject(names[i], &o);
        w.transform().setLocalPosition(mounts[i]);
        auto& wc = w.addComponent<WheelCollider>();
        wc.radius = kWheelRadius;
        wc.mass = 20;
        wc.suspensionDistance = 0.22f;
        wc.suspensionSpring = {38000, 4200, 0.45f};
        wc.forwardFriction.stiffness = 1.2f;
        wc.sidewaysFriction.stiffness = 1.1f;
        (i < 2 ? driver.frontWheels : driver.rearWheels).push_back(wc);
    }
    return driver;
}

void CarAIDriver::setChaseTarget(SceneObject* t) {
    target = t;
    goal = Goal::Chase;
    // A far-off plannedFor_ means no plan yet: onPhysicsStep sees x above 1e8 and plans without
    // waiting for the timer.
    plannedFor_ = Vec3(1e9f);
    nextPlan_ = 0;
    arrived_ = false;
}

float CarAIDriver::forwardSpeed() const {
    const Rigidbody* b = body.get();
    return b ? glm::dot(b->velocity(), transform().forward()) : 0.0f;
}

void CarAIDriver::onWake() {
    homePosition_ = transform().position();
    homeRotation_ = transform().rotation();
}

void CarAIDriver::onEnable() {
    if (homeOnEnable) {
        transform().setPositionAndRotation(homePosition_, homeRotation_);
        if (Rigidbody* b = body.get()) {
            // Without this the car would carry its old motion into the home pose.
            b->setVelocity(Vec3(0.0f));
            b->setAngularVelocity(Vec3(0.0f));
        }
    }
    // Makes the next physics step look for a lane with locate.
    lane_ = -1;
    route_.clear();
    plannedFor_ = Vec3(1e9f);
    nextPlan_ = 0;
    arrived_ = ramming_ = false;
    backOffUntil_ = reverseUntil_ = -1;
    stuckTime_ = upsideDown_ = 0;
}

void CarAIDriver::onDisable() {
    ramming_ = false;
    hold();
}

void CarAIDriver::hold() {
    for (auto* list : {&frontWheels, &rearWheels})
        for (auto& w : *list)
            if (WheelCollider* c = w.get()) {
                c->motorTorque = 0;
                c->brakeTorque = maxBrakeTorque;
                c->steerAngle = 0;
            }
    // applyControls moves on from this smoothed angle, so it goes back to zero with the wheels.
    steer_ = 0;
}

// Scores each lane within 12 m by its distance plus up to 8 for running against the car: a lane 3
// m off in its direction (3) beats one 1 m off the other way (1 + 8 = 9). With none that near it
// takes the nearest street lane. On false, lane_ is unchanged.
bool CarAIDriver::locate() {
    if (!roads || roads->laneCount() == 0) return false;
    const Vec3 p = transform().position();
    const Vec3 fwd = math::normalized(flat(transform().forward()));
    // The lane that is near and runs the way the car faces.
    int best = -1;
    float bestScore = std::numeric_limits<float>::infinity(), bestS = 0;
    for (int l = 0; l < roads->laneCount(); ++l) {
        float s;
        const float d = roads->distanceTo(l, p, &s);
        if (d > 12) continue;
        const float facing = glm::dot(roads->directionAt(l, s), fwd);
        const float score = d + (1 - facing) * 4;
        if (score < bestScore) bestScore = score, best = l, bestS = s;
    }
    if (best < 0) best = roads->nearestStreetLane(p, &bestS);
    if (best < 0) return false;
    lane_ = best;
    s_ = bestS;
    // The old route led on from the old lane, so it goes, and a chase plans anew.
    route_.clear();
    plannedFor_ = Vec3(1e9f);
    nextPlan_ = 0;
    return true;
}

// The neighbour runs the same way: same street, same start junction, index one apart. Turn paths
// have none and give -1; a lane with neighbours on both sides gets the first in the street's list.
int CarAIDriver::parallelLane(int l) const {
    const RoadGraph::Lane& lane = roads->lane(l);
    if (lane.isTurn() || lane.street < 0) return -1;
    for (int k : roads->street(lane.street).lanes) {
        const RoadGraph::Lane& other = roads->lane(k);
        if (k != l && other.startJunction == lane.startJunction && std::abs(other.index - lane.index) == 1) return k;
    }
    return -1;
}

void CarAIDriver::plan(const Vec3& goalPoint) {
    // Shortest way over the lanes; a car may also move over to the next lane of
    // its street, which the turn rules alone do not allow.
    constexpr float kLaneChange = 8;
    const int n = roads->laneCount();
    // Dijkstra's search: dist is the metres from the car to a lane's start, prev the lane before
    // it. It is seeded with the ways out of the present lane, at the length still to drive.
    std::vector<float> dist(size_t(n), std::numeric_limits<float>::infinity());
    std::vector<int> prev(size_t(n), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    auto reach = [&](int l, float d, int from) {
        if (d >= dist[size_t(l)]) return;
        dist[size_t(l)] = d;
        prev[size_t(l)] = from;
        open.push({d, l});
    };
    auto leave = [&](int l, float through) {
        for (int next : roads->lane(l).next) reach(next, through, l);
    };
    leave(lane_, roads->lane(lane_).length() - s_);
    const int side = parallelLane(lane_);
    if (side >= 0) {
        // The very low value also stops reach from changing prev here, which must stay lane_ for
        // the route to be traced back.
        dist[size_t(side)] = -1e6f;  // entered beside the car, never from its start
        prev[size_t(side)] = lane_;
        leave(side, kLaneChange + roads->lane(side).length() - s_);
    }
    while (!open.empty()) {
        auto [d, l] = open.top();
        open.pop();
        // A lane reached again more cheaply leaves its older entry in the queue; that one is
        // skipped.
        if (d > dist[size_t(l)]) continue;
        leave(l, d + roads->lane(l).length());
        // The move is counted at the lane's start, so this lane's own length is not added.
        if (int p = parallelLane(l); p >= 0) reach(p, d + kLaneChange, l);
    }
    // The goal sits on the nearer street; either of its directions will do.
    float nearest;
    roads->nearestStreetLane(goalPoint, nullptr, &nearest);
    int bestLane = -1;
    float bestCost = std::numeric_limits<float>::infinity(), bestS = 0;
    for (int l : roads->streetLanes()) {
        float s;
        if (roads->distanceTo(l, goalPoint, &s) > nearest + 4) continue;
        float cost;
        // A goal ahead on the present lane costs just the gap: from 20 to 50 is 30, and on the
        // lane beside 8 + 30 = 38. The lane beside counts only if the goal is at least 10 m ahead.
        if (l == lane_ && s >= s_) cost = s - s_;
        else if (l == side && s >= s_ + 10) cost = kLaneChange + s - s_;
        else if (l == side) continue;
        else cost = dist[size_t(l)] + s;
        if (cost < bestCost) bestCost = cost, bestLane = l, bestS = s;
    }
    route_.clear();
    plannedFor_ = goalPoint;
    if (bestLane < 0 || !std::isfinite(bestCost)) {
        // Makes distanceToGoal infinite, and advance then extends the route at random.
        goalLane_ = -1;
        return;
    }
    goalLane_ = bestLane;
    goalS_ = bestS;
    // Walks prev from the goal lane back to the present one, which is left out, so the list comes
    // out reversed.
    if (!(bestLane == lane_ && bestS >= s_))
        for (int l = bestLane; l != lane_ && l >= 0; l = prev[size_t(l)]) route_.push_back(l);
    std::reverse(route_.begin(), route_.end());
    // A lane left at its start for the one beside is never driven: go straight there.
    for (size_t i = 0; i + 1 < route_.size(); ++i)
        if (route_[i + 1] == parallelLane(route_[i])) route_.erase(route_.begin() + std::ptrdiff_t(i));
}

void CarAIDriver::advance() {
    const Vec3 p = transform().position();
    float s;
    float d = roads->distanceTo(lane_, p, &s);
    s_ = s;
    // Onto the next lane once this one is done, or once the car is nearer to it;
    // over to the lane beside at once.
    while (!route_.empty()) {
        float s1;
        const float d1 = roads->distanceTo(route_.front(), p, &s1);
        const float len = roads->lane(lane_).length();
        const bool beside = route_.front() == parallelLane(lane_);
        // On a 50 m lane the car stays at 40, moves on at 47 only if the next lane is nearer, and
        // at 49.8 in any case.
        if (!beside && s_ < len - 0.3f && !(s_ > len - 4 && d1 < d)) break;
        lane_ = route_.front();
        route_.erase(route_.begin());
        s_ = s1;
        d = d1;
    }
    // A route that ran out before the goal (none found) goes on at random.
    if (goal == Goal::Chase && route_.empty() && lane_ != goalLane_ && !roads->lane(lane_).next.empty()) {
        const auto& next = roads->lane(lane_).next;
        route_.push_back(next[size_t(int(Time::frameCount()) % int(next.size()))]);
    }
    if (d > kLostDistance) locate();
}

void CarAIDriver::extendAway(const Vec3& from) {
    // Always a good stretch of road ahead: at each junction the way out whose street
    // ends furthest from the threat.
    goalLane_ = -1;
    float ahead = roads->lane(lane_).length() - s_;
    for (int l : route_) ahead += roads->lane(l).length();
    while (ahead < 90) {
        const int last = route_.empty() ? lane_ : route_.back();
        const auto& next = roads->lane(last).next;
        if (next.empty()) break;
        int best = next.front();
        float bestD = -1;
        for (int option : next) {
            const RoadGraph::Lane& o = roads->lane(option);
            // A turn path is judged by the far end of the lane it leads to, not by its own end.
            const int street = o.isTurn() ? o.to : option;
            const float d = flatDistance(roads->pointAt(street, roads->lane(street).length()), from);
            if (d > bestD) bestD = d, best = option;
        }
        route_.push_back(best);
        ahead += roads->lane(best).length();
    }
}

// Adds the rest of this lane, the whole lanes between and the goal's place on the last: 30 left, a
// lane of 50 and goalS_ 12 give 92. Infinite if the route does not end on the goal lane; negative
// once the car has passed the goal on that lane.
float CarAIDriver::distanceToGoal() const {
    if (lane_ < 0 || !roads) return std::numeric_limits<float>::infinity();
    if (route_.empty()) return lane_ == goalLane_ ? goalS_ - s_ : std::numeric_limits<float>::infinity();
    if (route_.back() != goalLane_) return std::numeric_limits<float>::infinity();
    float d = roads->lane(lane_).length() - s_;
    for (size_t i = 0; i + 1 < route_.size(); ++i) d += roads->lane(route_[i]).length();
    return d + goalS_;
}

Vec3 CarAIDriver::pointAhead(float ahead) const {
    int l = lane_;
    float s = s_ + ahead;
    size_t i = 0;
    // Carries the distance over to the lanes that follow: 8 m ahead with 5 m left is 3 m into the
    // next.
    while (s > roads->lane(l).length() && i < route_.size()) {
        s -= roads->lane(l).length();
        l = route_[i++];
    }
    // A chase looks at most 2 m past its goal, so the car does not steer for road beyond it.
    if (l == goalLane_ && i == route_.size() && goal == Goal::Chase) s = std::min(s, goalS_ + 2);
    return roads->pointAt(l, s);
}

float CarAIDriver::speedAhead(float v) const {
    auto limitOf = [&](int l) {
        const RoadGraph::Lane& lane = roads->lane(l);
        const bool bends = lane.isTurn() && lane.from >= 0 && lane.speedLimit < roads->lane(lane.from).speedLimit;
        return bends ? std::min(turnSpeed, maxSpeed) : maxSpeed;
    };
    v = std::min(v, limitOf(lane_));
    float d = roads->lane(lane_).length() - s_;
    for (int l : route_) {
        if (d > 90) break;
        const float lim = limitOf(l);
        // The highest speed that still lets the car slow to lim 1 m before that lane. With lim 6.5
        // and d 11 it is sqrt(42.25 + 90) = 11.5 m/s.
        v = std::min(v, std::sqrt(lim * lim + 2 * kBrakeDecel * std::max(0.0f, d - 1)));
        d += roads->lane(l).length();
    }
    return v;
}

bool CarAIDriver::isTargetBody(const Collision& c) const {
    SceneObject* t = target.get();
    if (!t) return false;
    Rigidbody* mine = bodyAbove(t);
    SceneObject* other = c.collider ? &c.object() : nullptr;
    // A blow may land on another part of the target, so sharing its body counts too.
    return other == t || (mine && c.rigidbody == mine);
}

void CarAIDriver::onCollisionEnter(const Collision& c) {
    if (rammingDistance > 0 && isTargetBody(c)) backOffUntil_ = Time::time() + backOffSeconds;
}

// Sets motor or brake, never both; up to 0.4 m/s above the wanted speed the car coasts, which
// keeps it from switching between the two.
void CarAIDriver::applyControls(float wantedSpeed, float steerDegrees, float dt) {
    steer_ = math::approach(steer_, math::clamp(steerDegrees, -maxSteer, maxSteer), 160 * dt);
    const float v = forwardSpeed();
    float motor = 0, brake = 0;
    if (wantedSpeed < 0) {  // backing out
        motor = v > wantedSpeed ? -maxMotorTorque * 0.7f : 0;
    } else if (wantedSpeed < 0.05f && std::abs(v) < 0.5f) {
        brake = maxBrakeTorque;
    } else if (v < -0.3f) {
        brake = maxBrakeTorque;  // rolling back while it wants forward
    } else if (wantedSpeed > v) {
        // Torque grows with the missing speed: 0.5 m/s short gives 350, and the default limit of
        // 950 is reached at about 1.4 m/s.
        motor = math::clamp((wantedSpeed - v) * 700, 120.0f, maxMotorTorque);
    } else if (v > wantedSpeed + 0.4f) {
        brake = math::clamp((v - wantedSpeed) * 900, 150.0f, maxBrakeTorque);
    }
    for (auto& w : frontWheels)
        if (WheelCollider* c = w.get()) {
            c->steerAngle = steer_;
            c->motorTorque = 0;
            c->brakeTorque = brake;
        }
    for (auto& w : rearWheels)
        if (WheelCollider* c = w.get()) {
            c->steerAngle = 0;
            c->motorTorque = motor;
            c->brakeTorque = brake;
        }
}

void CarAIDriver::onPhysicsStep() {
    Rigidbody* rb = body.get();
    if (!rb || !roads || roads->laneCount() == 0) return;
    const float dt = Time::deltaTime();
    const double now = Time::time();
    // A frozen car waits on its brakes, and no stuck time builds up.
    if (rb->constraints() == RigidbodyConstraints::FreezeAll) {
        hold();
        return;
    }

    // On its roof or side: put back on the road facing along its lane.
    if (transform().up().y < 0.3f) {
        // Below 0.3 means a lean of more than about 72 degrees; it must last over 3 seconds before
        // the car is moved.
        upsideDown_ += dt;
        if (upsideDown_ > 3) {
            if (lane_ < 0) locate();
            const Vec3 p = roads->pointAt(lane_, s_);
            transform().setPositionAndRotation(p + Vec3(0, 0.2f, 0), math::lookRotation(roads->directionAt(lane_, s_)));
            rb->setVelocity(Vec3(0.0f));
            rb->setAngularVelocity(Vec3(0.0f));
            upsideDown_ = 0;
        }
        hold();
        return;
    }
    upsideDown_ = 0;

    if (lane_ < 0 && !locate()) return;
    advance();

    const Vec3 p = transform().position();
    // Taken by reference, so an object found by tag is kept in target or threat itself.
    Ref<SceneObject>& aimRef = goal == Goal::Chase ? target : threat;
    if (!aimRef && !targetTag.empty() && now >= nextPlan_) {
        aimRef = Engine::current().findWithTag(targetTag);
        // This timer spaces out both the tag search and the planning; the first plan still runs at
        // once.
        nextPlan_ = now + kReplanSeconds;
    }
    SceneObject* aim = aimRef.get();
    if (!aim) {
        hold();
        return;
    }
    const Vec3 aimAt = aim->transform().position();

    if (goal == Goal::Flee) {
        extendAway(aimAt);
    } else {
        // The road plan to the target, again as the target moves.
        const bool moved = flatDistance(aimAt, plannedFor_) > 4.0f;
        if ((moved && now >= nextPlan_) || plannedFor_.x > 1e8f) {
            plan(aimAt);
            nextPlan_ = now + kReplanSeconds;
        }
    }

    float wanted;
    float steerDeg;
    // Rolling back counts as standing, so the look-ahead below never shrinks for it.
    const float v = std::max(0.0f, forwardSpeed());
    const float targetGap = flatDistance(aimAt, p);
    // The wider exit range stops the mode flipping at the edge: with rammingDistance 10, ramming
    // starts below 10 m and ends at 18.
    if (goal == Goal::Chase && rammingDistance > 0 && (ramming_ ? targetGap < rammingDistance + 8 : targetGap < rammingDistance)) {
        ramming_ = true;
        const Vec3 local = transform().inverseTransformPoint(aimAt);
        // The floor of 0.5 keeps the angle under 90 degrees before the factor, so a target behind
        // and to the right still steers right.
        steerDeg = std::atan2(local.x, std::max(local.z, 0.5f)) * math::kRad2Deg * 1.5f;
        wanted = local.z > 0 ? maxSpeed : turnSpeed;
    } else {
        if (ramming_) {
            ramming_ = false;
            // The ram may have carried the car off its lane, so lane and place are found again
            // before pointAhead uses them.
            locate();
            advance();
        }
        // Looks further ahead at speed: 6 m when standing, 10 m at 10 m/s, at most 15 m.
        const float look = math::clamp(4.5f + 0.55f * v, 6.0f, 15.0f);
        const Vec3 local = transform().inverseTransformPoint(pointAhead(look));
        const float alpha = std::atan2(local.x, local.z);
        const float dist = std::max(1.0f, glm::length(Vec2(local.x, local.z)));
        // Pure pursuit: the wheel angle whose arc passes through the point ahead. At 10 m and 30
        // degrees, with wheelBase 2.7, it is atan(2.7 / 10), about 15 degrees.
        steerDeg = std::atan2(2 * wheelBase * std::sin(alpha), dist) * math::kRad2Deg;
        wanted = speedAhead(maxSpeed);
        if (goal == Goal::Chase && !ramming_) {
            const bool still = rammingDistance <= 0;
            const float toGo = distanceToGoal();
            if (still && std::isfinite(toGo)) {
                // The speed from which kBrakeDecel stops the car at arriveRadius: with 12 m to go
                // and a radius of 4, sqrt(72), about 8.5 m/s.
                wanted = std::min(wanted, std::sqrt(2 * kBrakeDecel * std::max(0.0f, toGo - arriveRadius)));
                if (toGo <= arriveRadius + 0.5f) arrived_ = true;
            }
            // With the default radius the car arrives at 4.5 m and stays put until the way grows
            // to 10 m, so a small shift does not set it off.
            if (arrived_ && still && std::isfinite(toGo) && toGo < arriveRadius + 6) wanted = 0;
            else arrived_ = false;
        }
    }
    if (now < backOffUntil_) wanted = 0;

    // Wedged against something: back out with the wheels the other way.
    if (now < reverseUntil_) {
        applyControls(-3, -steerDeg, dt);
        return;
    }
    // Counts only time in which the car wants to move but hardly does; the wait after a ram is
    // left out. After 2.5 s it reverses for 1.6 s.
    if (wanted > 2 && std::abs(forwardSpeed()) < 0.6f && now >= backOffUntil_) {
        stuckTime_ += dt;
        if (stuckTime_ > 2.5f) {
            stuckTime_ = 0;
            reverseUntil_ = now + 1.6;
        }
    } else {
        stuckTime_ = 0;
    }
    applyControls(wanted, steerDeg, dt);
}

}  // namespace qf
