/*
 * Rides a city mission by asking, every frame, what the mission's objects now call for, and
 * turning the answer into a route for the street rider. goalFor() builds a fresh Goal from the
 * scene: points to pass, optional headings at them, an end speed and a speed cap. ride() then
 * compares its points with plannedFor_ and plans again only when they no longer fit, so goals may
 * be rebuilt freely without restarting the route. Halting and recovering both clear plannedFor_,
 * which forces a new plan from wherever the bike then is.
 */
#include "bots/MissionRider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "world/CityBuilder.h"
#include "bots/LevelRider.h"
#include "bots/RoadRoute.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "gameplay/ActivateDelieverPoint.h"
#include "gameplay/BombDetection.h"
#include "gameplay/BombDiffuseScript.h"
#include "gameplay/CollectCashScript.h"
#include "gameplay/CollectMoneyBag.h"
#include "gameplay/DelieverMoneyBag.h"
#include "gameplay/GameManager.h"
#include "gameplay/ReachedDistination.h"
#include "gameplay/OnDisableHeliMission.h"
#include "gameplay/StopHeliAtDestination.h"
#include "gameplay/WaypointFollower.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/ActivateTheCar.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/CarReachedToDistination.h"
#include "gameplay/CollectCheckpoints.h"
#include "gameplay/HItPlayer.h"
#include "gameplay/ReachedDistinationBoss.h"

namespace qf::content {
namespace {

// Has to equal the constant of the same name in LevelRider.cpp, since speeds worked out here are
// handed to that rider. 10 m/s is 27 units.
constexpr float kUnits = 2.7f;  // bike speed units per m/s

// Unit direction from a to b on the ground. Points within a millimetre of each other give a zero
// vector instead of a division by almost nothing.
Vec3 flatDir(const Vec3& a, const Vec3& b) {
    Vec3 d(b.x - a.x, 0, b.z - a.z);
    const float l = glm::length(d);
    return l > 1e-3f ? d / l : Vec3(0.0f);
}

}  // namespace

void MissionRider::onFrame() {
    GameManager* gm = GameManager::instance.get();
    BikeControl* bike = rideBike();
    if (!rideCamera() || !bike || Time::timeScale() == 0) return;
    if (!streetRiderIfAny()) {
        trace = trace || traceAll;
        streetRider();
    }
    Missions* m = gm->currentMission();
    SceneObject* root = m ? m->mission.get() : nullptr;
    std::optional<Goal> goal;
    // Without a running, active and unfinished mission there is no goal, and the bike is halted.
    // The goal is sought before recover(), so a bike standing without one is not counted as stuck.
    if (gm->missionInProgress && root && root->activeInHierarchy() && !m->isMissionComplete) goal = goalFor(*root, *bike);
    if (!goal) {
        halt();
        return;
    }
    if (recover()) return;
    ride(std::move(*goal), *bike);
}

// The order decides when several kinds of object are present. A helicopter mission is settled by
// heliGoal() alone: if that has no goal, the bike halts. The checkpoint and car methods pass on to
// the next when they find nothing.
std::optional<MissionRider::Goal> MissionRider::goalFor(SceneObject& mission, BikeControl& bike) {
    if (mission.componentInChildren<OnDisableHeliMission>()) return heliGoal(mission, bike);
    if (auto g = checkpointGoal(mission, bike)) return g;
    if (auto g = carGoal(mission, bike)) return g;
    return objectiveGoal(mission, bike);
}

std::optional<MissionRider::Goal> MissionRider::heliGoal(SceneObject& mission, BikeControl& bike) {
    auto* escort = mission.componentInChildren<OnDisableHeliMission>();
    SceneObject* heli = escort->copy.get();
    auto* watch = heli ? heli->component<StopHeliAtDestination>() : nullptr;
    auto* route = heli ? heli->component<WaypointFollower>() : nullptr;
    if (!watch || !route) return std::nullopt;
    Goal g;
    // Until the escort is active, the goal is its start point, passed at 25 units rather than
    // stopped at. If the route has no waypoints, towards stays empty and ride() fills it with "any
    // heading".
    if (!watch->isActiveHeli) {
        SceneObject* start = escort->activator.get();
        if (!start) return std::nullopt;
        g.what = "to the helicopter's start point";
        g.via = {CityBuilder::onRoad(start->transform().position())};
        // Arriving the way the helicopter sets off.
        if (!route->waypoints.empty()) g.towards = {flatDir(start->transform().position(), route->waypoints.front())};
        g.endSpeed = 25;
        return g;
    }
    // Along the legs the helicopter has still to fly: a point before the end of each,
    // heading its way, and the helipad last.
    const std::vector<Vec3>& w = route->waypoints;
    // Held to the last leg when current() is at or past the end.
    const size_t leg = std::min(route->current(), w.size() - 1);
    Vec3 from = leg == 0 ? heli->transform().position() : w[leg - 1];
    for (size_t k = leg; k < w.size(); ++k) {
        const Vec3 to = w[k];
        // Legs of 30 m or less get no point of their own. A longer one gets a point 15 m short of
        // its end: flying from x = 0 to x = 100 gives x = 85, heading along +x. from moves on
        // either way, so each leg is measured from the waypoint before it.
        if (flatDistance(from, to) > 30) {
            const Vec3 d = flatDir(from, to);
            g.via.push_back(CityBuilder::onRoad(to) - d * 15.0f);
            g.towards.push_back(d);
        }
        from = to;
    }
    g.via.push_back(CityBuilder::onRoad(w.back()));
    g.towards.push_back(std::nullopt);
    g.stop = true;
    g.endSpeed = 0;
    g.what = "escorting the helicopter";
    // Keep under the helicopter: no faster than it while it is not ahead.
    if (!route->arrived() && route->current() + 2 < w.size()) {
        const Vec3 fwd = bike.transform().forward();
        const Vec3 gap = CityBuilder::onRoad(heli->transform().position()) - CityBuilder::onRoad(bike.transform().position());
        const float ahead = glm::dot(gap, glm::normalize(Vec3(fwd.x, 0, fwd.z)));
        // The gap counts along the bike's own heading, and 10 m ahead means equal speed. With the
        // helicopter at 10 m/s (27 units), 20 m ahead gives a cap of 42, level with the bike 12,
        // and 20 m behind would give -18, so the floor of 8 holds and the bike keeps rolling. On
        // the last two waypoints this cap is not set, leaving the bike free to reach the helipad.
        g.speedCap = std::max(8.0f, route->speed * kUnits + (ahead - 10) * 1.5f);
    }
    return g;
}

// Pick-ups, the bomb, the money bag and its delivery point, a destination: the
// first one showing is where to go.
std::optional<MissionRider::Goal> MissionRider::objectiveGoal(SceneObject& mission, BikeControl& bike) {
    // The delivery hint is read and closed, as a rider taps its OK.
    if (auto* hint = Engine::current().findObjectOfType<ActivateDelieverPoint>()) hint->OkayButton();
    Goal g;
    // Sets up a goal with one point that is ridden through at 25 units. The bomb below changes the
    // stop and end speed afterwards, so it has to call this first.
    auto through = [&](SceneObject& o, const char* what) {
        g.via = {CityBuilder::onRoad(o.transform().position())};
        g.towards = {std::nullopt};
        g.endSpeed = 25;
        g.what = what;
    };
    if (auto* bomb = mission.componentInChildren<BombDetection>()) {
        through(bomb->object(), "to the bomb");
        g.stop = true;
        g.endSpeed = 0;
        if (SceneObject* panel = bomb->bombDiffuseObject.get(); panel && panel->activeInHierarchy()) {
            // Stopped by it: the defuse button held down until the bomb is safe.
            if (auto* defuse = panel->componentInChildren<BombDiffuseScript>()) {
                // Pressed only while not already held, as this code runs again every frame. The
                // goal then becomes the bike's own place, which makes ride() halt there instead of
                // rolling on towards the bomb.
                if (!defuse->isHold) defuse->HoldDiffuseButton();
                g.what = "holding the defuse button";
                g.via = {CityBuilder::onRoad(bike.transform().position())};
            }
        }
        return g;
    }
    // The order of these tests is the order of preference when more than one is found. The comma
    // form fills g and then returns it.
    if (auto* cash = mission.componentInChildren<CollectCashScript>()) return through(cash->object(), "to the cash"), g;
    if (auto* bag = mission.componentInChildren<CollectMoneyBag>()) return through(bag->object(), "to the money bag"), g;
    if (auto* drop = mission.componentInChildren<DelieverMoneyBag>()) return through(drop->object(), "to the delivery point"), g;
    if (auto* goal = mission.componentInChildren<ReachedDistination>()) return through(goal->object(), "to the destination"), g;
    return std::nullopt;
}

// The checkpoints still to take, in order, of the chain with the fewest left.
std::optional<MissionRider::Goal> MissionRider::checkpointGoal(SceneObject& mission, BikeControl& bike) {
    CollectCheckpoints* best = nullptr;
    float bestCost = 1e30f;
    for (auto* chain : mission.componentsInChildren<CollectCheckpoints>()) {
        const int next = chain->nextCheckpoint;
        // A chain whose next index is out of range, or whose next checkpoint is null, has nothing
        // to ride to and is passed over.
        if (next < 0 || next >= int(chain->checkPoints.size()) || !chain->checkPoints[size_t(next)]) continue;
        // Each checkpoint left weighs as much as 1000 m, so distance mainly settles chains with
        // equally many left. Three left at 200 m cost 3200 and beat four left at 50 m, which cost
        // 4050.
        const float cost = float(chain->checkPoints.size() - size_t(next)) * 1000 +
                           flatDistance(chain->checkPoints[size_t(next)]->transform().position(), bike.transform().position());
        if (cost < bestCost) bestCost = cost, best = chain;
    }
    if (!best) return std::nullopt;
    Goal g;
    // The list loses points from its front as nextCheckpoint grows. ride() recognises such a
    // shorter list as the rest of its plan and keeps the route.
    for (size_t i = size_t(best->nextCheckpoint); i < best->checkPoints.size(); ++i)
        if (SceneObject* c = best->checkPoints[i].get()) {
            g.via.push_back(CityBuilder::onRoad(c->transform().position()));
            g.towards.push_back(std::nullopt);
        }
    g.endSpeed = 40;
    g.what = "checkpoint " + std::to_string(best->nextCheckpoint + 1) + " of " + std::to_string(best->checkPoints.size());
    return g;
}

// Gives a goal along the car's own path instead of a planned road route, so the bike takes the
// corners the car took. Filling speeds is what makes ride() treat it as a trail.
MissionRider::Goal MissionRider::follow(SceneObject& car, BikeControl& bike, const char* what) {
    // Its trail, a point every two metres with the speed it had there.
    const Vec3 c = CityBuilder::onRoad(car.transform().position());
    float carSpeed = 0;
    if (auto* body = car.component<Rigidbody>()) carSpeed = glm::length(body->velocity()) * kUnits;
    // Another car starts a new trail. Both lists are cleared and extended together, because one
    // index serves for the two.
    if (trailOf_.get() != &car) {
        trailOf_ = car;
        trail_.clear();
        trailSpeed_.clear();
    }
    if (trail_.empty() || flatDistance(trail_.back(), c) > 2) {
        trail_.push_back(c);
        trailSpeed_.push_back(carSpeed);
    }
    // On from the trail point nearest the bike.
    const Vec3 p = bike.transform().position();
    size_t nearest = 0;
    for (size_t i = 0; i < trail_.size(); ++i)
        if (flatDistance(trail_[i], p) < flatDistance(trail_[nearest], p)) nearest = i;
    Goal g;
    // Starts one past the nearest point, which may already be beside or behind the bike.
    for (size_t i = nearest + 1; i < trail_.size(); ++i) {
        g.via.push_back(trail_[i]);
        // 15% faster than the car was there, to close up: 40 units become 46. A crawling car's 5
        // would become 5.75, so 12 is used instead.
        g.speeds.push_back(std::max(12.0f, trailSpeed_[i] * 1.15f));
    }
    // The bike is nearest to the newest trail point, so the car itself is the only place left to
    // ride to.
    if (g.via.empty()) {
        g.via = {c};
        g.speeds = {std::max(12.0f, carSpeed)};
    }
    const float gap = flatDistance(c, p);
    // Settles at 18 m behind. With the car at 40 units, a gap of 25 m allows 54 and a gap of 10 m
    // only 24; the floor of 6 keeps the bike creeping behind a standing car.
    g.speedCap = std::max(6.0f, carSpeed + (gap - 18) * 2);
    g.what = what;
    if (trace && Engine::current().time().frameCount % 30 == 0)
        std::printf("  %6.1f s  mission bot: car at (%.0f, %.0f) speed %.0f, %.0f m ahead\n", Engine::current().time().time, c.x,
                    c.z, carSpeed, gap);
    return g;
}

// The boss car to its hideout, the rescued car to safety, the hunters' attack.
std::optional<MissionRider::Goal> MissionRider::carGoal(SceneObject& mission, BikeControl& bike) {
    const Vec3 p = bike.transform().position();
    if (auto* boss = mission.componentInChildren<BikeFollowRegion>()) {
        SceneObject& car = boss->object();
        auto* hideout = mission.componentInChildren<ReachedDistinationBoss>();
        if (!boss->stayWithBoss) {
            // Up behind it, the way it faces, so the chase starts on its tail.
            Goal g;
            // Measured from the origin, flatDir() simply flattens the car's forward vector. For a
            // car at z = 50 facing +z, the point is at z = 44.
            const Vec3 f = flatDir(Vec3(0.0f), car.transform().forward());
            g.via = {CityBuilder::onRoad(car.transform().position() - f * 6.0f)};
            g.towards = {f};
            g.endSpeed = 12;
            g.what = "to the boss car";
            return g;
        }
        auto* ai = car.component<CarAIDriver>();
        // Either sign will do: the driver says it has arrived, or the car is within 20 m of the
        // hideout. The chase then ends and the bike rides in itself. Without a hideout object it
        // goes on following.
        if (hideout && ((ai && ai->arrived()) || flatDistance(car.transform().position(), hideout->transform().position()) < 20)) {
            Goal g;
            g.via = {CityBuilder::onRoad(hideout->transform().position())};
            g.towards = {std::nullopt};
            g.stop = true;
            g.endSpeed = 0;
            g.what = "into the hideout";
            return g;
        }
        return follow(car, bike, "following the boss car");
    }
    if (auto* rescue = mission.componentInChildren<ActivateTheCar>(true)) {
        SceneObject* marker = rescue->pickDestination.get();
        // While the pick-up marker shows, the car is still to be reached. After that the bike
        // follows it, until the safe place reports its arrival.
        if (marker && marker->activeInHierarchy()) {
            Goal g;
            g.via = {CityBuilder::onRoad(rescue->object().transform().position())};
            g.towards = {std::nullopt};
            g.endSpeed = 12;
            g.what = "to the car to rescue";
            return g;
        }
        auto* safety = mission.componentInChildren<CarReachedToDistination>();
        if (safety && safety->carArrived()) {
            Goal g;
            g.via = {CityBuilder::onRoad(safety->object().transform().position())};
            g.towards = {std::nullopt};
            g.stop = true;
            g.endSpeed = 0;
            g.what = "to the rescued car's safe place";
            return g;
        }
        if (SceneObject* car = rescue->activatePlayerCar.get()) return follow(*car, bike, "escorting the rescued car");
        return std::nullopt;
    }
    if (mission.componentInChildren<HItPlayer>()) {
        // Away from the hunters: to the junction farthest from the nearest one, and on again.
        std::vector<Vec3> hunters;
        for (auto* d : mission.componentsInChildren<CarAIDriver>()) hunters.push_back(d->object().transform().position());
        // The chosen junction is kept until the bike is within 25 m of it. Choosing anew each
        // frame would let moving hunters swing the goal about and force new routes.
        if (!fleeing_ || flatDistance(p, fleeTo_) < 25) {
            float best = -1;
            for (float x : CityBuilder::streetsX())
                for (float z : CityBuilder::streetsZ()) {
                    const Vec3 j(x, CityBuilder::kRoadTop, z);
                    float nearest = 1e9f;
                    for (const Vec3& h : hunters) nearest = std::min(nearest, flatDistance(h, j));
                    const float d = flatDistance(j, p);
                    if (d < 120 || d > 450) continue;
                    // Scores the nearest hunter's distance less 0.3 m for each metre of the way
                    // there. A junction 200 m off with a hunter 300 m from it scores 240 and beats
                    // one 400 m off with a hunter at 350 m, which scores 230. Only junctions 120
                    // to 450 m from the bike are considered.
                    if (nearest - d * 0.3f > best) best = nearest - d * 0.3f, fleeTo_ = j;
                }
            fleeing_ = true;
        }
        Goal g;
        g.via = {fleeTo_};
        g.towards = {std::nullopt};
        g.endSpeed = 30;
        g.what = "away from the hunters";
        return g;
    }
    return std::nullopt;
}

void MissionRider::ride(Goal goal, BikeControl& bike) {
    LevelRider& rider = streetRider();
    const Vec3 p = bike.transform().position();
    // Goals may give fewer headings than points; the missing ones become nullopt, so the two lists
    // can be indexed and erased together.
    goal.towards.resize(goal.via.size());
    // Points the bike has already gone past on their street are dropped.
    while (goal.via.size() > 1 && goal.towards.front()) {
        const Vec3 rel(goal.via.front().x - p.x, 0, goal.via.front().z - p.z);
        const Vec3 d = *goal.towards.front();
        const float along = glm::dot(rel, d);
        const float across = glm::length(rel - d * along);
        // Past means level with or behind the point along its heading and at most 10 m to the
        // side. A point 5 m behind and 3 m aside is dropped; one 12 m aside may belong to another
        // street and stays. The last point is never dropped. Trail goals carry no headings, so
        // this loop leaves them alone and their speeds stay in step.
        if (along > 0 || across > 10) break;
        goal.via.erase(goal.via.begin());
        goal.towards.erase(goal.towards.begin());
    }
    if (goal.what != doing_) {
        doing_ = goal.what;
        if (trace) std::printf("  %6.1f s  mission bot: %s\n", Engine::current().time().time, doing_.c_str());
    }
    const Vec3 end = goal.via.back();
    // halt() also forgets the plan, so a bike that drifts out of the 4 m gets a new route back.
    if (goal.stop && flatDistance(p, end) < 4) {
        halt();
        return;
    }
    if (!goal.speeds.empty()) {
        // A trail is ridden as it is: it already keeps to the road.
        if (plannedFor_.empty() || plannedFor_.back() != end || plannedFor_.size() != goal.via.size()) {
            std::vector<LevelRider::Point> route;
            for (size_t i = 0; i < goal.via.size(); ++i) route.push_back({goal.via[i], goal.speeds[i]});
            rider.setRoute(std::move(route));
            plannedFor_ = goal.via;
        }
        // Set every frame, even when the route is kept, because the cap follows the gap to the
        // car.
        rider.speedCap = goal.speedCap;
        rider.setEnabled(true);
        handBrake(false);
        return;
    }
    // The route in hand serves while the goal is what is left of the one it was planned for.
    bool replan = plannedFor_.size() < goal.via.size();
    // The old plan is lined up by its end. Planned for five checkpoints with three left, skip is 2
    // and the first point left is compared with the third planned. A point more than 4 m off
    // forces a new plan. The test on replan also keeps this unsigned subtraction from wrapping.
    const size_t skip = replan ? 0 : plannedFor_.size() - goal.via.size();
    for (size_t i = 0; !replan && i < goal.via.size(); ++i) replan = flatDistance(plannedFor_[skip + i], goal.via[i]) > 4;
    if (replan) {
        std::vector<LevelRider::Point> route;
        Vec3 from = p, heading = bike.transform().forward();
        for (size_t i = 0; i < goal.via.size(); ++i) {
            RoadRoute::Options o;
            // Legs in between end at 40 units to keep the ride flowing; the last one takes the
            // goal's own end speed.
            o.endSpeed = i + 1 < goal.via.size() ? 40.0f : goal.endSpeed;
            auto leg = RoadRoute::plan(roads(), from, heading, goal.via[i], goal.towards[i], o);
            route.insert(route.end(), leg.begin(), leg.end());
            // On from there the way it arrived.
            if (goal.towards[i]) heading = *goal.towards[i];
            else if (route.size() >= 2) heading = flatDir(route[route.size() - 2].position, route.back().position);
            // The next leg is planned from here with the heading just worked out, so the joined
            // route does not start a leg against the way the last one ended.
            from = goal.via[i];
        }
        RoadRoute::dropPassed(route, p, bike.transform().forward());
        if (trace) {
            std::printf("  %6.1f s  mission bot: route of %zu points:", Engine::current().time().time, route.size());
            for (size_t i = 0; i < route.size() && i < 6; ++i)
                std::printf(" (%.0f, %.0f)@%.0f", route[i].position.x, route[i].position.z, route[i].speed);
            std::printf("\n");
        }
        // The route is moved away here, so the trace above has to read it first.
        rider.setRoute(std::move(route));
        plannedFor_ = goal.via;
        lastReplan_ = Engine::current().time().time;
    }
    rider.speedCap = goal.speedCap;
    if (trace && Engine::current().time().frameCount % 30 == 0 && rider.waypoint() < rider.route.size()) {
        const auto& w = rider.route[rider.waypoint()];
        std::printf("  %6.1f s  mission bot: point %zu (%.0f, %.0f)@%.0f, planned %.0f, cap %.0f\n", Engine::current().time().time,
                    rider.waypoint(), w.position.x, w.position.z, w.speed, rider.plannedSpeed(p), goal.speedCap);
    }
    // Undoes standStill(), which had switched the street rider off and put the hand brake on.
    rider.setEnabled(true);
    handBrake(false);
}

// Dropping the plan makes the next goal start from where the bike stands.
void MissionRider::halt() {
    standStill();
    plannedFor_.clear();
}

// Called through recover() after a reset. The old route is dropped, and ride() plans afresh once
// recover() lets it run again.
void MissionRider::onRecovered(bool crashed) {
    if (trace) std::printf("  %6.1f s  mission bot: %s, reset\n", Engine::current().time().time, crashed ? "crashed" : "stuck");
    plannedFor_.clear();
}

}  // namespace qf::content
