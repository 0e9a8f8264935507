/*
 * Rides the bike through a helicopter escort without a player. Each frame onFrame turns the state
 * of the current mission into a Goal, a list of points with optional arrival directions, and ride
 * turns that into a route for a LevelRider on the same object. The route is kept as long as the
 * goal still matches plannedFor_, so clearing that list is how standStill and recover force a new
 * plan. Between the two steps recover may take the frame to deal with a crash or a stuck bike.
 */
#include "content/MissionRider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "content/CityBuilder.h"
#include "content/LevelRider.h"
#include "content/RoadRoute.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "gameplay/GameManager.h"
#include "gameplay/OnDisableHeliMission.h"
#include "gameplay/StopHeliAtDestination.h"
#include "gameplay/WaypointFollower.h"

namespace qf::content {
namespace {

// Turns a speed in m/s into the bike's scale: 10 m/s is 27 units.
constexpr float kUnits = 2.7f;  // bike speed units per m/s

Vec3 ground(const Vec3& p) { return {p.x, CityBuilder::kRoadTop, p.z}; }
float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
// Horizontal unit vector from a to b, or zero when they are within a millimetre of each other,
// where dividing by the length would be meaningless.
Vec3 flatDir(const Vec3& a, const Vec3& b) {
    Vec3 d(b.x - a.x, 0, b.z - a.z);
    const float l = glm::length(d);
    return l > 1e-3f ? d / l : Vec3(0.0f);
}

}  // namespace

void MissionRider::onFrame() {
    GameManager* gm = GameManager::instance.get();
    BikeCamera* cam = gm ? gm->bikeCam.get() : nullptr;
    BikeControl* bike = gm ? gm->currentBikeControl.get() : nullptr;
    // With time stopped nothing is touched: the plan, the timers and the rider stay as they were.
    if (!cam || !bike || Time::timeScale() == 0) return;
    if (!roads_) roads_ = CityBuilder::roadGraph();
    if (!rider_) {
        // traceAll is read only here, when the rider is made; setting it later has no effect on
        // this object.
        trace = trace || traceAll;
        rider_ = addStreetRider(object(), *cam);
    }
    Missions* m = gm->currentMission();
    SceneObject* root = m ? m->mission.get() : nullptr;
    std::optional<Goal> goal;
    if (gm->missionInProgress && root && root->activeInHierarchy() && !m->isMissionComplete) goal = goalFor(*root, *bike);
    if (!goal) {
        standStill(*cam);
        return;
    }
    // Must come before ride, which would otherwise steer and release the handbrake during a crash.
    if (recover(*cam, *bike)) return;
    ride(std::move(*goal), *cam, *bike);
}

LevelRider& MissionRider::addStreetRider(SceneObject& on, BikeCamera& camera) {
    LevelRider& r = on.addComponent<LevelRider>();
    r.camera = camera;
    r.lookahead = 160;
    r.braking = 3.0f;
    r.reach = 3.0f;
    // Stays off until ride has given it a route.
    r.setEnabled(false);
    return r;
}

// A mission is recognised by a component among its children. One that is not recognised gives no
// goal, and onFrame then holds the bike still.
std::optional<MissionRider::Goal> MissionRider::goalFor(SceneObject& mission, BikeControl& bike) {
    if (mission.componentInChildren<OnDisableHeliMission>()) return heliGoal(mission, bike);
    return std::nullopt;
}

// Has two phases: before the helicopter is active the goal is its start point, afterwards the rest
// of its flight. The mission must contain an OnDisableHeliMission, which goalFor has checked, as
// the pointer is used untested.
std::optional<MissionRider::Goal> MissionRider::heliGoal(SceneObject& mission, BikeControl& bike) {
    auto* escort = mission.componentInChildren<OnDisableHeliMission>();
    SceneObject* heli = escort->copy.get();
    auto* watch = heli ? heli->component<StopHeliAtDestination>() : nullptr;
    auto* route = heli ? heli->component<WaypointFollower>() : nullptr;
    if (!watch || !route) return std::nullopt;
    Goal g;
    if (!watch->isActiveHeli) {
        SceneObject* start = escort->activator.get();
        if (!start) return std::nullopt;
        g.what = "to the helicopter's start point";
        g.via = {ground(start->transform().position())};
        // Arriving the way the helicopter sets off.
        if (!route->waypoints.empty()) g.towards = {flatDir(start->transform().position(), route->waypoints.front())};
        g.endSpeed = 25;
        return g;
    }
    // Along the legs the helicopter has still to fly: a point before the end of each,
    // heading its way, and the helipad last.
    const std::vector<Vec3>& w = route->waypoints;
    // Clamped to the last leg for an index past the end. On leg 0 there is no earlier waypoint, so
    // the leg starts at the helicopter itself.
    const size_t leg = std::min(route->current(), w.size() - 1);
    Vec3 from = leg == 0 ? heli->transform().position() : w[leg - 1];
    for (size_t k = leg; k < w.size(); ++k) {
        const Vec3 to = w[k];
        // A leg of 100 gets its point at 85, heading along it. Legs of 30 or less get none, as the
        // point would fall in their first half, but the walk still moves on to their end.
        if (flat(from, to) > 30) {
            const Vec3 d = flatDir(from, to);
            g.via.push_back(ground(to) - d * 15.0f);
            g.towards.push_back(d);
        }
        from = to;
    }
    g.via.push_back(ground(w.back()));
    g.towards.push_back(std::nullopt);
    g.stop = true;
    g.endSpeed = 0;
    g.what = "escorting the helicopter";
    // Keep under the helicopter: no faster than it while it is not ahead.
    if (!route->arrived() && route->current() + 2 < w.size()) {
        const Vec3 fwd = bike.transform().forward();
        const float ahead = glm::dot(ground(heli->transform().position()) - ground(bike.transform().position()),
                                     glm::normalize(Vec3(fwd.x, 0, fwd.z)));
        // Matches the helicopter's speed when it is 10 ahead and changes by 1.5 per unit of
        // distance. At speed 10, 30 ahead gives 27 + 30 = 57, while 20 behind gives 27 - 45,
        // raised to the floor of 8. The cap is dropped for the last two legs.
        g.speedCap = std::max(8.0f, route->speed * kUnits + (ahead - 10) * 1.5f);
    }
    return g;
}

void MissionRider::ride(Goal goal, BikeCamera& cam, BikeControl& bike) {
    LevelRider& rider = *rider_;
    const Vec3 p = bike.transform().position();
    // Pads missing directions with empty ones, so both lists can be indexed and erased together.
    goal.towards.resize(goal.via.size());
    // Points the bike has already gone past on their street are dropped.
    while (goal.via.size() > 1 && goal.towards.front()) {
        // Splits the offset into parts along and across the arrival direction. A point 5 behind
        // and 3 to the side is dropped; one 12 to the side is kept, since the bike went by on
        // another street. The last point always stays.
        const Vec3 rel(goal.via.front().x - p.x, 0, goal.via.front().z - p.z);
        const Vec3 d = *goal.towards.front();
        const float along = glm::dot(rel, d);
        const float across = glm::length(rel - d * along);
        if (along > 0 || across > 10) break;
        goal.via.erase(goal.via.begin());
        goal.towards.erase(goal.towards.begin());
    }
    if (goal.what != doing_) {
        doing_ = goal.what;
        if (trace) std::printf("  %6.1f s  mission bot: %s\n", Engine::current().time().time, doing_.c_str());
    }
    const Vec3 end = goal.via.back();
    if (goal.stop && flat(p, end) < 4) {
        standStill(cam);
        return;
    }
    // The route in hand serves while the goal is what is left of the one it was planned for.
    bool replan = plannedFor_.size() < goal.via.size();
    // Compares with the tail of the old plan: planned for 4 points with 2 left, skip is 2 and
    // entries 2 and 3 must lie within 4 of the goal's. Passing points therefore causes no new
    // plan, but a moved one does.
    const size_t skip = replan ? 0 : plannedFor_.size() - goal.via.size();
    for (size_t i = 0; !replan && i < goal.via.size(); ++i) replan = flat(plannedFor_[skip + i], goal.via[i]) > 4;
    if (replan) {
        std::vector<LevelRider::Point> route;
        Vec3 from = p, heading = bike.transform().forward();
        for (size_t i = 0; i < goal.via.size(); ++i) {
            RoadRoute::Options o;
            // Points on the way are planned at 40; only the last takes the goal's own end speed.
            o.endSpeed = i + 1 < goal.via.size() ? 40.0f : goal.endSpeed;
            auto leg = RoadRoute::plan(*roads_, from, heading, goal.via[i], goal.towards[i], o);
            route.insert(route.end(), leg.begin(), leg.end());
            // On from there the way it arrived.
            if (goal.towards[i]) heading = *goal.towards[i];
            else if (route.size() >= 2) heading = flatDir(route[route.size() - 2].position, route.back().position);
            from = goal.via[i];
        }
        // Points just behind the bike (a lane end it has already run past) would turn it round.
        const Vec3 f = flatDir(Vec3(0.0f), bike.transform().forward());
        // Removes leading points within 25 that are less than 1 ahead, stopping at the first that
        // is not. At least one point is kept.
        while (route.size() > 1 && flat(route.front().position, p) < 25 &&
               glm::dot(route.front().position - p, f) < 1)
            route.erase(route.begin());
        if (trace) {
            std::printf("  %6.1f s  mission bot: route of %zu points:", Engine::current().time().time, route.size());
            for (size_t i = 0; i < route.size() && i < 6; ++i)
                std::printf(" (%.0f, %.0f)@%.0f", route[i].position.x, route[i].position.z, route[i].speed);
            std::printf("\n");
        }
        rider.setRoute(std::move(route));
        plannedFor_ = goal.via;
        lastReplan_ = Engine::current().time().time;
    }
    // Set every frame, even on a kept route, because the cap follows the helicopter.
    rider.speedCap = goal.speedCap;
    if (trace && Engine::current().time().frameCount % 30 == 0 && rider.waypoint() < rider.route.size()) {
        const auto& w = rider.route[rider.waypoint()];
        std::printf("  %6.1f s  mission bot: point %zu (%.0f, %.0f)@%.0f, planned %.0f, cap %.0f\n", Engine::current().time().time,
                    rider.waypoint(), w.position.x, w.position.z, w.speed, rider.plannedSpeed(p), goal.speedCap);
    }
    rider.setEnabled(true);
    cam.BikeHandBrake(false);
}

void MissionRider::standStill(BikeCamera& cam) {
    if (LevelRider* r = rider_.get()) r->setEnabled(false);
    // Makes the next call of ride plan from wherever the bike then is.
    plannedFor_.clear();
    cam.BikeAccelForward(0);
    cam.BikeAccelBack(0);
    cam.BikeSteer(0);
    cam.BikeHandBrake(true);
}

bool MissionRider::recover(BikeCamera& cam, BikeControl& bike) {
    const float dt = Time::deltaTime();
    // Both timers fall back to 0 as soon as their condition ends, so only an unbroken crash of
    // over 2.5 s, or over 4 s of throttle without speed, leads to a reset.
    crashed_ = bike.crash ? crashed_ + dt : 0;
    const bool throttle = bike.accelFwd > 0.2f;
    stuck_ = throttle && bike.speed < 2 ? stuck_ + dt : 0;
    if (crashed_ > 2.5f || stuck_ > 4) {
        if (trace) std::printf("  %6.1f s  mission bot: %s, reset\n", Engine::current().time().time, crashed_ > 2.5f ? "crashed" : "stuck");
        cam.RestBike();
        crashed_ = stuck_ = 0;
        // The old route started from where the bike was before the reset.
        plannedFor_.clear();
        return true;
    }
    // During a crash not yet due for a reset, this also keeps ride from running.
    return bike.crash;
}

}  // namespace qf::content
