/*
 * Keeps a ring of cars around the camera and drives them along the road graph. load starts a fresh
 * set; each physics step then drops lost and distant cars, fills gaps, grants junction claims,
 * sorts cars into lanes and moves them. drive files a claim for the next turn, grantClaims admits
 * it in a later step, and the claim is released once the car is clear of the junction. cars_ holds
 * references that can go empty, while live_ holds raw pointers and is therefore rebuilt from cars_
 * every step before driving.
 */
#include "gameplay/TrafficSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "gameplay/TrafficCar.h"
#include "ui/GarageUI.h"

namespace qf {

namespace {

constexpr float kHalfLength = TrafficCar::kLength * 0.5f;
constexpr float kLookahead = 70;      // metres of route searched for a car ahead
constexpr float kMinGap = 2.0f;       // bumper to bumper when queued
constexpr float kAccel = 2.2f;        // m/s^2
constexpr float kComfortBrake = 3.5f;
constexpr float kHardBrake = 9.0f;
constexpr float kSpawnClearance = 12;  // centre to centre, between a new car and any other
constexpr float kStuckSeconds = 45;

float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

int TrafficSystem::carsFor(int quality, bool intense) {
    static constexpr int kNormal[4] = {14, 24, 44, 54};
    static constexpr int kIntense[4] = {20, 34, 60, 74};
    // The quality indexes four-entry tables, so a level of 7 counts as 3.
    const int q = math::clamp(quality, 0, 3);
    return intense ? kIntense[q] : kNormal[q];
}

std::vector<TrafficCar*> TrafficSystem::cars() const {
    std::vector<TrafficCar*> out;
    for (const auto& c : cars_)
        if (TrafficCar* p = c.get()) out.push_back(p);
    return out;
}

void TrafficSystem::onFirstFrame() {
    // An earlier explicit load stands; loading again here would throw its cars away.
    if (!loaded_) load(camera_.get(), intenseTraffic);
}

void TrafficSystem::setActiveCamera(SceneObject* camera) { camera_ = camera; }

Vec3 TrafficSystem::cameraPosition() const {
    if (SceneObject* c = camera_.get()) return c->transform().position();
    return transform().position();
}

void TrafficSystem::load(SceneObject* camera, bool intense) {
    if (SceneObject* old = container_.get()) {
        // Gone for every lookup now, destroyed at the end of the frame.
        old->name = "CarContainer (removed)";
        old->setActive(false);
        destroy(*old);
    }
    cars_.clear();
    live_.clear();
    if (!camera)
        if (Camera* main = Camera::main()) camera = &main->object();
    camera_ = camera;
    // Reseeding makes each load start from the same sequence of draws for a given seed.
    random_.seed(seed);
    intense_ = intense;
    target_ = carsFor(GarageUI::GameQualityLevel(), intense);
    container_ = &Engine::current().createObject(kContainerName, &object());
    // One claim queue per junction, sized from the graph as it is now: roads has to be set before
    // load, and a different graph needs another load.
    claims_.assign(roads ? size_t(roads->junctionCount()) : 0, {});
    loaded_ = true;
    // A centre this far off makes the next refreshNearLanes rebuild its list, even if the camera
    // has not moved.
    nearLanesCentre_ = Vec3(1e9f);
    if (!roads) return;
    const Vec3 centre = cameraPosition();
    lastCentre_ = centre;
    bike_ = Engine::current().findWithTag("Bike");  // never fill a lane on top of it
    if (SceneObject* b = bike_.get()) bikePosition_ = b->transform().position();
    spawnAround(centre, 15, target_);
}

void TrafficSystem::refreshNearLanes(const Vec3& centre) {
    // The list may lag the camera by up to 20 m, which is why trySpawn measures the distance to
    // the current centre itself.
    if (flatDistance(centre, nearLanesCentre_) < 20) return;
    nearLanesCentre_ = centre;
    nearLanes_.clear();
    for (int l : roads->streetLanes())
        if (roads->distanceTo(l, centre) < spawnRadius) nearLanes_.push_back(l);
}

void TrafficSystem::spawnAround(const Vec3& centre, float minRadius, int maxNew) {
    refreshNearLanes(centre);
    if (nearLanes_.empty()) return;
    int made = 0;
    // Many tries fail on distance or clearance, so they are capped at 12 per wanted car: 4 new
    // cars get at most 48 tries, and a crowded ring cannot hold up the step.
    for (int attempt = 0; attempt < maxNew * 12 && made < maxNew && int(cars_.size()) < target_; ++attempt)
        if (trySpawn(centre, minRadius)) ++made;
}

bool TrafficSystem::trySpawn(const Vec3& centre, float minRadius) {
    const int laneId = nearLanes_[size_t(random_.range(0, int(nearLanes_.size())))];
    const RoadGraph::Lane& lane = roads->lane(laneId);
    // Clear of both junctions, so a new car never sits in a turn or a queue's claim.
    const float lo = TrafficCar::kLength + 2, hi = lane.length() - TrafficCar::kLength - 10;
    // The margins are 6.4 m at the start and 14.4 m at the end, so a lane of 20.8 m or less takes
    // no car, and one of 50 m takes them between 6.4 and 35.6.
    if (hi <= lo) return false;
    const float s = random_.range(lo, hi);
    const Vec3 p = roads->pointAt(laneId, s);
    const float d = flatDistance(p, centre);
    if (d < minRadius || d > spawnRadius) return false;
    for (const TrafficCar* c : live_)
        if (flatDistance(c->position, p) < kSpawnClearance) return false;
    if (bike_ && flatDistance(bikePosition_, p) < 15) return false;

    const Quat rot = math::lookRotation(roads->directionAt(laneId, s));
    TrafficCar& car = TrafficCar::create(*container_, random_.range(0, TrafficCar::colourCount()), p, rot);
    car.lane = laneId;
    car.s = s;
    car.cruise = random_.range(0.75f, 1.0f);
    // Starts at half its cruising speed: a limit of 12 and a cruise of 0.8 give 4.8 m/s.
    car.speed = lane.speedLimit * car.cruise * 0.5f;
    car.position = p;
    car.heading = roads->directionAt(laneId, s);
    extendRoute(car);
    cars_.push_back(&car);
    // In both lists at once, so the next try keeps clear of this car and the current step already
    // drives it.
    live_.push_back(&car);
    return true;
}

void TrafficSystem::removeCar(TrafficCar& car) {
    release(car);
    // release finds only a granted turn through heldTurn; this sweep also drops a claim still
    // waiting.
    for (auto& claims : claims_)
        std::erase_if(claims, [&](const Claim& c) { return c.car.get() == &car; });
    cars_.erase(std::remove_if(cars_.begin(), cars_.end(), [&](const Ref<TrafficCar>& c) { return c.get() == &car; }),
                cars_.end());
    std::erase(live_, &car);
    destroy(car.object());
}

// Forgets cars destroyed elsewhere. A claim left behind by one would go on blocking the clashing
// turns of its junction.
void TrafficSystem::prune() {
    std::erase_if(cars_, [](const Ref<TrafficCar>& c) { return !c || c->object().destroyPending(); });
    for (auto& claims : claims_)
        std::erase_if(claims, [](const Claim& c) { return !c.car || c.car->object().destroyPending(); });
}

void TrafficSystem::despawnFar(const Vec3& centre) {
    const double now = Time::time();
    // cars() returns a copy, so removeCar may erase from cars_ during the loop.
    for (TrafficCar* car : cars()) {
        const float d = flatDistance(car->position, centre);
        // A car stopped for too long goes only when it is farther than hiddenRadius from the
        // camera; nearer, it stays.
        const bool stuck = car->stoppedSince >= 0 && now - car->stoppedSince > kStuckSeconds && d > hiddenRadius;
        if (d > despawnRadius || stuck) removeCar(*car);
    }
}

// Draws random successors until three lanes are planned. A lane with no successor leaves the route
// short, and drive stops the car at its end.
void TrafficSystem::extendRoute(TrafficCar& car) {
    while (car.route.size() < 3) {
        const int last = car.route.empty() ? car.lane : car.route.back();
        const auto& next = roads->lane(last).next;
        if (next.empty()) break;
        car.route.push_back(next[size_t(random_.range(0, int(next.size())))]);
    }
}

void TrafficSystem::request(TrafficCar& car, int turn) {
    auto& claims = claims_[size_t(roads->lane(turn).junction)];
    // drive asks again every step while it waits; keeping the first claim preserves the car's
    // place in the queue.
    for (const Claim& c : claims)
        if (c.car.get() == &car) return;
    claims.push_back({&car, turn, false});
}

void TrafficSystem::release(TrafficCar& car) {
    if (car.heldTurn < 0) return;
    auto& claims = claims_[size_t(roads->lane(car.heldTurn).junction)];
    std::erase_if(claims, [&](const Claim& c) { return c.car.get() == &car; });
    car.heldTurn = -1;
}

bool TrafficSystem::roomAtStart(int lane) const {
    // s marks a car's centre, so the limit is 4.4 + 2.2 + 2 + 1 = 9.6 m. A car standing there has
    // its rear at 7.4 m, room for one more car, the queue gap and a metre to spare.
    for (const TrafficCar* c : live_)
        if (c->lane == lane && c->s < TrafficCar::kLength + kHalfLength + kMinGap + 1) return false;
    return true;
}

// Goes through each queue in order of asking. A waiting claim holds back later ones that clash
// with it, even if it only lacks room in its outgoing lane, but a later claim that clashes with
// none before it can be granted first.
void TrafficSystem::grantClaims() {
    for (auto& claims : claims_)
        for (size_t i = 0; i < claims.size(); ++i) {
            Claim& c = claims[i];
            if (c.granted) continue;
            bool free = roomAtStart(roads->lane(c.turn).to);
            // Anyone taken or waiting longer on a clashing turn goes first.
            for (size_t k = 0; free && k < claims.size(); ++k)
                if (k != i && (claims[k].granted || k < i) && roads->turnsConflict(c.turn, claims[k].turn))
                    free = false;
            if (!free) continue;
            c.granted = true;
            // prune has already removed claims whose car is gone, so the reference can be followed
            // here.
            c.car->heldTurn = c.turn;
        }
}

float TrafficSystem::freeDistance(const TrafficCar& car) const {
    // Offsets of the lanes on the route, measured from this car's centre.
    float offsets[4];
    int routeLanes[4];
    int n = 0;
    // Distance from this car's centre to the start of the next lane on its route; the loop adds
    // each lane's length to it in turn.
    float along = roads->lane(car.lane).length() - car.s;
    for (int l : car.route) {
        if (n == 4 || along > kLookahead) break;
        routeLanes[n] = l;
        offsets[n++] = along;
        along += roads->lane(l).length();
    }
    // The result is a bumper-to-bumper gap, capped at the lookahead and negative when cars
    // overlap. For example, at 40 m of a 50 m lane, a car 5 m into the next lane leaves 10 + 5 -
    // 4.4 = 10.6 m.
    float best = kLookahead;
    for (const Occupant& o : byLane_[size_t(car.lane)])
        if (o.car != &car && o.s > car.s) best = std::min(best, o.s - car.s - TrafficCar::kLength);
    for (int k = 0; k < n; ++k)
        for (const Occupant& o : byLane_[size_t(routeLanes[k])])
            if (o.car != &car) best = std::min(best, offsets[k] + o.s - TrafficCar::kLength);
    // Stop at the line until the junction lets this car in.
    if (!car.route.empty() && roads->lane(car.route.front()).isTurn() && car.heldTurn != car.route.front())
        best = std::min(best, roads->lane(car.lane).length() - car.s - kHalfLength - 0.3f);
    // The bike, anywhere in the corridor ahead.
    if (bike_) {
        const Vec3 rel = bikePosition_ - car.position;
        const Vec3 fwd = car.heading;
        const float ahead = rel.x * fwd.x + rel.z * fwd.z;  // cars stay level: forward is horizontal
        // With a unit heading, the dot product above gives metres ahead and this cross product
        // metres to the side.
        const float side = std::abs(rel.x * fwd.z - rel.z * fwd.x);
        // The height check ignores a bike on a road well above or below.
        if (ahead > 0 && side < 2.2f && std::abs(rel.y) < 3) best = std::min(best, ahead - kHalfLength - 1.5f);
    }
    return best;
}

void TrafficSystem::sortIntoLanes() {
    // Empties only the lanes filled last time, and does so before the resize, while their indices
    // still fit.
    for (int l : occupiedLanes_) byLane_[size_t(l)].clear();
    occupiedLanes_.clear();
    byLane_.resize(size_t(roads->laneCount()));
    auto put = [&](int lane, const TrafficCar* car, float s) {
        if (byLane_[size_t(lane)].empty()) occupiedLanes_.push_back(lane);
        byLane_[size_t(lane)].push_back({car, s});
    };
    for (const TrafficCar* c : live_) {
        put(c->lane, c, c->s);
        const RoadGraph::Lane& l = roads->lane(c->lane);
        // A car just entering a turn is also listed beyond the end of the lane it left, so
        // followers bound for another turn still see its tail. At 1 m past a 50 m lane it counts
        // as 51, and a follower at 44 sees 51 - 44 - 4.4 = 2.6 m.
        if (l.isTurn() && c->s < TrafficCar::kLength) put(l.from, c, roads->lane(l.from).length() + c->s);
    }
}

void TrafficSystem::drive(TrafficCar& car, float dt) {
    const RoadGraph::Lane& lane = roads->lane(car.lane);
    const float toEnd = lane.length() - car.s;
    if (!car.route.empty() && roads->lane(car.route.front()).isTurn() && car.heldTurn != car.route.front()) {
        // Only the first car of a queue asks, once it is near the line.
        const float askAt = std::max(10.0f, car.speed * car.speed / (2 * kComfortBrake) + 6);
        bool first = true;
        // Cars already in a turn are in this list for their tails; comparing lanes leaves them
        // out, so the next in line can ask.
        for (const Occupant& o : byLane_[size_t(car.lane)])
            if (o.car != &car && o.car->lane == car.lane && o.s > car.s) first = false;
        // The asking distance grows with speed: 10 m at a standstill, and 100 / 7 + 6, about 20.3
        // m, at 10 m/s.
        if (first && toEnd < askAt) request(car, car.route.front());
    }

    float limit = lane.speedLimit * car.cruise;
    if (!car.route.empty()) {
        const float nextLimit = roads->lane(car.route.front()).speedLimit * car.cruise;
        // Slows in time for a slower lane: with 10 m left before one wanting 6 m/s, the car may do
        // sqrt(36 + 70), about 10.3 m/s.
        limit = std::min(limit, std::sqrt(nextLimit * nextLimit + 2 * kComfortBrake * std::max(0.0f, toEnd)));
    }
    const float gap = freeDistance(car);
    // The highest speed from which comfortable braking still ends kMinGap short of the obstacle: a
    // gap of 16 m allows sqrt(7 * 14), about 9.9 m/s, and one of 2 m or less allows 0.
    const float safe = std::sqrt(2 * kComfortBrake * std::max(0.0f, gap - kMinGap));
    const float wanted = std::min(limit, safe);
    if (wanted > car.speed) car.speed = std::min(wanted, car.speed + kAccel * dt);
    else car.speed = std::max(wanted, car.speed - kHardBrake * dt);
    float ds = car.speed * dt;
    // Last resort when even hard braking is too slow: the move itself is cut to leave 0.25 m, and
    // an overlap gives no room at all.
    const float room = std::max(0.0f, gap - 0.25f);
    if (ds > room) {
        ds = room;
        // dt cannot be zero here, since a zero step gives ds = 0, which does not exceed room.
        car.speed = ds / dt;
    }
    if (car.speed < 0.1f) {
        // Keeps the time of the first stopped step, from which despawnFar counts.
        if (car.stoppedSince < 0) car.stoppedSince = Time::time();
    } else {
        car.stoppedSince = -1;
    }

    car.s += ds;
    // The excess distance carries over into the next lane, and the loop lets one step cross
    // several short ones.
    while (car.s > roads->lane(car.lane).length() && !car.route.empty()) {
        car.s -= roads->lane(car.lane).length();
        car.lane = car.route.front();
        car.route.erase(car.route.begin());
        extendRoute(car);
    }
    car.s = std::min(car.s, roads->lane(car.lane).length());
    // The turn is given up only at 2.7 m into the outgoing lane, when the rear bumper is 0.5 m
    // past its start.
    if (car.heldTurn >= 0 && car.lane == roads->lane(car.heldTurn).to && car.s > kHalfLength + 0.5f) release(car);
    place(car);
}

void TrafficSystem::place(TrafficCar& car) const {
    // Its pose follows from these alone (the next lane matters past the lane's end).
    const int next = car.route.empty() ? -1 : car.route.front();
    if (car.lane == car.placedLane && car.s == car.placedS && next == car.placedNext) return;
    car.placedLane = car.lane;
    car.placedS = car.s;
    car.placedNext = next;
    const Vec3 p = roads->pointAt(car.lane, car.s);
    // Heading along a short chord, so the body turns smoothly over the polyline's corners.
    const RoadGraph::Lane& lane = roads->lane(car.lane);
    Vec3 ahead;
    const float over = car.s + 1.0f - lane.length();
    // Near the end of a lane the chord reaches into the next one: at 49.6 m of 50 the point ahead
    // lies 0.6 m into it.
    if (over > 0 && !car.route.empty()) ahead = roads->pointAt(car.route.front(), over);
    else ahead = roads->pointAt(car.lane, car.s + 1.0f);
    Vec3 behind = roads->pointAt(car.lane, car.s - 1.0f);
    Vec3 dir = ahead - behind;
    dir.y = 0;
    if (glm::length(dir) < 1e-4f) dir = roads->directionAt(car.lane, car.s);
    car.position = p;
    car.heading = math::normalized(dir);
    // The chord was flattened, so only the directionAt fallback can bring a slope and need the
    // full rotation.
    const Quat rot = car.heading.y == 0 ? math::yawRotation(car.heading) : math::lookRotation(car.heading);
    Rigidbody* body = car.body.get();
    if (!body) body = car.object().component<Rigidbody>();
    if (body && body->isActiveAndEnabled()) {
        body->movePosition(p);
        body->moveRotation(rot);
    } else {
        car.transform().setPositionAndRotation(p, rot);
    }
}

void TrafficSystem::onPhysicsStep() {
    if (!roads || !loaded_) return;
    if (!container_ || container_->destroyPending()) {
        // Removed by a mission: nothing drives until the next load.
        cars_.clear();
        live_.clear();
        for (auto& claims : claims_) claims.clear();
        return;
    }
    prune();
    // Refilled after prune so the raw pointers hold for this step; removeCar and trySpawn keep the
    // list current from here on.
    live_ = cars();
    const float dt = Time::deltaTime();
    const Vec3 centre = cameraPosition();
    // A camera that jumped (a respawn, a new camera) gets its ring filled at once.
    const bool jumped = flatDistance(centre, lastCentre_) > despawnRadius * 0.5f;
    lastCentre_ = centre;
    despawnFar(centre);
    // Normally at most 4 cars join per step, beyond hiddenRadius. After a jump the whole shortfall
    // may be filled from 15 m out.
    if (int(cars_.size()) < target_) spawnAround(centre, jumped ? 15 : hiddenRadius, jumped ? target_ : 4);

    // While no bike is known, the tag lookup runs once a second instead of every step.
    if (!bike_ && Time::time() >= nextBikeLookup_) {
        nextBikeLookup_ = Time::time() + 1.0;
        bike_ = Engine::current().findWithTag("Bike");
    }
    if (SceneObject* b = bike_.get()) bikePosition_ = b->transform().position();
    grantClaims();
    // Cars move in turn; the lanes are sorted once, from where every car stood at the
    // start of the step. Leaders only ever move forward, so the gaps seen stay safe.
    sortIntoLanes();
    // drive must not add or remove cars, as that would change live_ under this loop and leave
    // stale entries in byLane_.
    for (TrafficCar* car : live_) drive(*car, dt);
}

}  // namespace qf
