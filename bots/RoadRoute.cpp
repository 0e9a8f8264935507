/*
 * Plans a ride through the streets as a shortest-path search over ways, a way being one street in
 * one direction, and lays the result out as points with speeds. The planner finds the ways near
 * both ends, runs Dijkstra across the junctions, then walks the predecessors back to collect lane
 * ends, turn paths and U-turns. Penalties are counted in metres so that they add up with lengths.
 * The remaining functions work on a finished route: they fill in its long legs, drop points
 * already passed and measure it.
 */
#include "bots/RoadRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace qf::content {
namespace {

constexpr float kUnits = 2.7f;        // bike speed units per m/s
constexpr float kTurnCost = 15;       // metres a turn is worth beyond its length
// A goal against the asked heading stays possible, but a detour of up to this many metres is
// preferred.
constexpr float kWrongWay = 1000;     // ending against the asked heading
constexpr float kInf = std::numeric_limits<float>::infinity();

// One way along one street: its lanes that run that way.
struct Way {
    int street = -1, dir = 0;
};

class Ways {
public:
    explicit Ways(const RoadGraph& g) : g_(g) {}
    int count() const { return g_.streetCount() * 2; }
    // Ways are numbered street * 2 + direction, and a street lists all lanes of direction 0 first.
    // With two lanes per direction, the lane at position 2 of street 3 gives 3 * 2 + 2 / 2 = 7.
    int of(int lane) const {
        const RoadGraph::Lane& l = g_.lane(lane);
        const RoadGraph::Street& st = g_.street(l.street);
        const auto it = std::find(st.lanes.begin(), st.lanes.end(), lane);
        return l.street * 2 + int(it - st.lanes.begin()) / st.lanesPerDirection;
    }
    std::vector<int> lanes(int way) const {
        const RoadGraph::Street& st = g_.street(way / 2);
        const int n = st.lanesPerDirection, d = way % 2;
        return std::vector<int>(st.lanes.begin() + d * n, st.lanes.begin() + (d + 1) * n);
    }
    // The first lane stands for the whole way, as its lanes run side by side.
    float length(int way) const { return g_.lane(lanes(way).front()).length(); }

private:
    const RoadGraph& g_;
};

constexpr float kUTurnCost = 60;     // a U-turn in a junction, slow as it is
constexpr float kUTurnSpeed = 9;     // bike speed units

struct Edge {
    int to = -1;
    int turn = -1;       // -1: a U-turn back along the same street
    float cost = 0;
};

// Compares the heading at the end of the lane left with that at the start of the lane entered. A
// dot product of 0.9 is about 26 degrees, so a gentle bend counts as straight on.
bool realTurn(const RoadGraph& g, int turn) {
    const RoadGraph::Lane& t = g.lane(turn);
    const Vec3 a = g.directionAt(t.from, g.lane(t.from).length()), b = g.directionAt(t.to, 0);
    return glm::dot(a, b) < 0.9f;
}

// Per way, the ways reachable through the junction ahead, each by the turn that
// keeps to the kerb lanes where the rules allow.
std::vector<std::vector<Edge>> edges(const RoadGraph& g, const Ways& ways) {
    std::vector<std::vector<Edge>> out(size_t(ways.count()));
    for (int w = 0; w < ways.count(); ++w) {
        // Several lanes may lead to the same way, and one edge is kept for each target. The higher
        // sum of lane indices wins, even if its path is longer: a turn from index 1 to index 1 (2)
        // replaces one from 0 to 0 (0). On a tie the first one found stays.
        std::vector<std::pair<Edge, int>> best;  // edge, preference
        for (int lane : ways.lanes(w))
            for (int t : g.lane(lane).next) {
                const RoadGraph::Lane& turn = g.lane(t);
                const int to = ways.of(turn.to);
                const int pref = g.lane(turn.from).index + g.lane(turn.to).index;
                const float cost = turn.length() + (realTurn(g, t) ? kTurnCost : 0.0f);
                auto it = std::find_if(best.begin(), best.end(), [&](auto& e) { return e.first.to == to; });
                if (it == best.end()) best.push_back({{to, t, cost}, pref});
                else if (pref > it->second) *it = {{to, t, cost}, pref};
            }
        for (auto& e : best) out[size_t(w)].push_back(e.first);
        // Flipping the lowest bit gives the other direction of the same street, 6 and 7 for street
        // 3. Each way has this edge, so a street without turns at its end is no dead end for the
        // search.
        out[size_t(w)].push_back({w ^ 1, -1, kUTurnCost});
    }
    return out;
}

// Round in the junction ahead, from the kerb lane of one way onto the kerb lane of
// the other: a short run in, a half circle, a short run out.
std::vector<Vec3> uTurn(const RoadGraph& g, const Ways& ways, int way) {
    const std::vector<int> in = ways.lanes(way), out = ways.lanes(way ^ 1);
    const Vec3 p0 = g.lane(in.back()).points.back(), p2 = g.lane(out.back()).points.front();
    const Vec3 d0 = g.directionAt(in.back(), g.lane(in.back()).length());
    // Both ends of the half circle lie 4 m into the junction. With a and b 8 m apart, the radius
    // is 4 and the far point of the circle is 8 m past the lane end.
    const Vec3 a = p0 + d0 * 4.0f, b = p2 + d0 * 4.0f;
    const Vec3 c = (a + b) * 0.5f;
    const float r = glm::length(Vec2(b.x - a.x, b.z - a.z)) * 0.5f;
    // If a and b fall on one spot there is no direction to normalise, so a fixed axis stands in.
    const Vec3 side = r > 0.01f ? (a - c) / r : Vec3(1, 0, 0);
    std::vector<Vec3> pts{a};
    constexpr int kSteps = 8;
    for (int i = 1; i < kSteps; ++i) {
        const float t = float(i) / kSteps * 3.14159265f;
        pts.push_back(c + side * (r * std::cos(t)) + d0 * (r * std::sin(t)));
    }
    pts.push_back(b);
    pts.push_back(p2);
    return pts;
}

struct Spot {
    int way = -1;
    float s = 0;         // arc length along the way's lanes
    float penalty = 0;   // metres added for being off the lane or heading wrong
};

// Ways near p, with the arc length of p along each (the lanes of a way run side by side).
std::vector<Spot> spotsNear(const RoadGraph& g, const Ways& ways, const Vec3& p, std::optional<Vec3> heading,
                            bool mustAlign) {
    std::vector<Spot> out;
    Spot nearest;
    float nearestD = kInf;
    for (int w = 0; w < ways.count(); ++w) {
        float bestD = kInf, bestS = 0;
        for (int lane : ways.lanes(w)) {
            float s;
            const float d = g.distanceTo(lane, p, &s);
            if (d < bestD) bestD = d, bestS = s;
        }
        const Vec3 dir = g.directionAt(ways.lanes(w).front(), 0);
        // A dot product of 0.2 is about 78 degrees, so a bike standing askew in a junction can
        // match more than one street.
        const bool aligned = !heading || glm::dot(dir, *heading) > 0.2f;
        // Skipped before the fallback below is updated, so with mustAlign the result can be empty.
        if (mustAlign && !aligned) continue;
        // Distance counts double, which makes the closer of two parallel streets win.
        const float penalty = bestD * 2 + (aligned ? 0.0f : kWrongWay);
        const float halfWidth = g.street(w / 2).halfWidth();
        if (bestD < halfWidth + 6) out.push_back({w, bestS, penalty});
        // The fallback weighs heading too: an aligned way 900 m off beats a wrong-way one 10 m
        // off, which counts as 1010.
        if (bestD + (aligned ? 0.0f : kWrongWay) < nearestD) nearestD = bestD + (aligned ? 0.0f : kWrongWay), nearest = {w, bestS, penalty};
    }
    if (out.empty() && nearest.way >= 0) out.push_back(nearest);
    return out;
}

}  // namespace

std::vector<LevelRider::Point> RoadRoute::withStreetPoints(const Vec3& from, const std::vector<LevelRider::Point>& route,
                                                           float step, float speed) {
    std::vector<LevelRider::Point> out;
    for (size_t i = 0; i < route.size(); ++i) {
        // The first leg starts at the rider but at the height of the first point, so the added
        // points lie level with it.
        const Vec3 a = i > 0 ? route[i - 1].position : Vec3(from.x, route[i].position.y, from.z);
        const Vec3 b = route[i].position;
        // A leg of 65 m with a step of 20 gives 3 parts and two added points, about 21.7 m apart.
        // A leg shorter than two steps gets none. The step must be above zero.
        const int parts = int(flatDistance(a, b) / step);
        for (int k = 1; k < parts; ++k)
            out.push_back({a + (b - a) * (float(k) / float(parts)), std::max(speed, route[i].speed)});
        out.push_back(route[i]);
    }
    return out;
}

void RoadRoute::dropPassed(std::vector<LevelRider::Point>& route, const Vec3& from, const Vec3& forward) {
    Vec3 f(forward.x, 0, forward.z);
    const float l = glm::length(f);
    // With no level part in forward, f is zero and each point within reach counts as passed.
    f = l > 1e-3f ? f / l : Vec3(0.0f);
    size_t passed = 0;
    // Stops at the first point that is 25 m away or at least 1 m ahead. The last point is kept in
    // any case, so a route never becomes empty here.
    while (route.size() - passed > 1 && flatDistance(route[passed].position, from) < 25 &&
           glm::dot(route[passed].position - from, f) < 1)
        ++passed;
    route.erase(route.begin(), route.begin() + long(passed));
}

float RoadRoute::length(const std::vector<LevelRider::Point>& route) {
    float total = 0;
    for (size_t i = 1; i < route.size(); ++i) total += flatDistance(route[i - 1].position, route[i].position);
    return total;
}

std::vector<LevelRider::Point> RoadRoute::plan(const RoadGraph& g, const Vec3& from, const Vec3& forward,
                                               const Vec3& to, std::optional<Vec3> towards, const Options& options) {
    // Without streets the route is the end point alone.
    if (g.streetCount() == 0) return {{to, options.endSpeed}};
    const Ways ways(g);
    const auto links = edges(g, ways);
    Vec3 fwd(forward.x, 0, forward.z);
    // A bike pointing straight up or down has no usable heading, and then every way counts as
    // aligned.
    const std::optional<Vec3> heading = glm::length(fwd) > 0.01f ? std::optional<Vec3>(glm::normalize(fwd)) : std::nullopt;
    std::optional<Vec3> endHeading;
    if (towards && glm::length(Vec2(towards->x, towards->z)) > 0.01f)
        endHeading = glm::normalize(Vec3(towards->x, 0, towards->z));
    // The start must fit the bike's heading, so a route does not begin against it; at the goal a
    // wrong heading only costs more.
    const std::vector<Spot> starts = spotsNear(g, ways, from, heading, true);
    const std::vector<Spot> goals = spotsNear(g, ways, to, endHeading, false);

    // Dijkstra over the ways: cost to arrive at the start of each; the start ways are
    // left from where the bike is.
    const int n = ways.count();
    std::vector<float> arrive(static_cast<size_t>(n), kInf);
    struct Prev {
        int way = -1, turn = -1;  // the way before and the turn from it (-1: a U-turn)
        bool fromStart = false;
    };
    // A Prev cannot be made from a number, so the braces pick the size constructor and give n
    // default entries.
    std::vector<Prev> prev{size_t(n)};
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    std::vector<float> startLeave(static_cast<size_t>(n), kInf);
    for (const Spot& s : starts) {
        // What is left of the way from the bike on: 100 m long, bike at 30, penalty 4, gives 74.
        const float leave = ways.length(s.way) - s.s + s.penalty;
        if (leave >= startLeave[size_t(s.way)]) continue;
        startLeave[size_t(s.way)] = leave;
    }
    for (int w = 0; w < n; ++w)
        if (startLeave[size_t(w)] < kInf)
            for (const Edge& e : links[size_t(w)])
                if (startLeave[size_t(w)] + e.cost < arrive[size_t(e.to)]) {
                    // Start ways are left from the middle, so their edges are relaxed here and
                    // their own arrive stays infinite. The search can still reach a start way
                    // again round the block, which serves a goal behind the bike.
                    arrive[size_t(e.to)] = startLeave[size_t(w)] + e.cost;
                    prev[size_t(e.to)] = {w, e.turn, true};
                    open.push({arrive[size_t(e.to)], e.to});
                }
    while (!open.empty()) {
        auto [cost, w] = open.top();
        open.pop();
        // A cheaper arrival pushes a second entry instead of changing the first, so outdated ones
        // are dropped here.
        if (cost > arrive[size_t(w)]) continue;
        const float leave = cost + ways.length(w);
        for (const Edge& e : links[size_t(w)])
            if (leave + e.cost < arrive[size_t(e.to)]) {
                arrive[size_t(e.to)] = leave + e.cost;
                prev[size_t(e.to)] = {w, e.turn, false};
                open.push({arrive[size_t(e.to)], e.to});
            }
    }

    // The cheapest end: straight on along a start way, or arriving by the graph.
    float best = kInf;
    int goalWay = -1;
    bool direct = false;
    for (const Spot& goal : goals) {
        for (const Spot& s : starts)
            if (s.way == goal.way && goal.s >= s.s - 3) {
                // A goal up to 3 m behind the bike still counts as straight on; otherwise a small
                // overshoot would send it round the block.
                const float c = goal.s - s.s + s.penalty + goal.penalty;
                if (c < best) best = c, goalWay = goal.way, direct = true;
            }
        // An unreached way stays at infinity and cannot win.
        const float c = arrive[size_t(goal.way)] + goal.s + goal.penalty;
        if (c < best) best = c, goalWay = goal.way, direct = false;
    }

    std::vector<LevelRider::Point> out;
    const float street = options.streetSpeed;
    // With no way found, or a goal further along the same street, riding straight to the point is
    // enough.
    if (goalWay < 0 || direct) {
        out.push_back({to, options.endSpeed});
        return out;
    }
    // Walk back to the start, then lay out the street ends and the turns.
    std::vector<Prev> steps;
    // A way chosen through the graph has a finite arrival, so its predecessors are set and the
    // chain ends at an edge marked fromStart.
    for (int w = goalWay;;) {
        const Prev& p = prev[size_t(w)];
        steps.push_back(p);
        if (p.fromStart) break;
        w = p.way;
    }
    std::reverse(steps.begin(), steps.end());
    for (const Prev& step : steps) {
        if (step.turn < 0) {
            const std::vector<Vec3> pts = uTurn(g, ways, step.way);
            const Vec3 exit = g.lane(ways.lanes(step.way).back()).points.back();
            // The first lane end is left out when the bike is within 3 m of it, as there is
            // nothing left to ride.
            if (!(out.empty() && flatDistance(exit, from) < 3)) out.push_back({exit, kUTurnSpeed});
            for (const Vec3& q : pts) out.push_back({q, kUTurnSpeed});
            continue;
        }
        const RoadGraph::Lane& turn = g.lane(step.turn);
        const bool sharp = realTurn(g, step.turn);
        // The turn's limit is in m/s: 5 at factor 1 becomes 13.5 bike units. Gentle bends keep the
        // street speed.
        const float speed = sharp ? turn.speedLimit * kUnits * options.turnFactor : street;
        const Vec3 exit = g.lane(turn.from).points.back();
        if (!(out.empty() && flatDistance(exit, from) < 3)) out.push_back({exit, speed});
        // Starts at 1 because the lane end takes the place of the turn's first point.
        for (size_t i = 1; i < turn.points.size(); ++i) out.push_back({turn.points[i], speed});
    }
    out.push_back({to, options.endSpeed});
    return out;
}

std::vector<LevelRider::Point> RoadRoute::plan(const RoadGraph& g, const Vec3& from, const Vec3& forward,
                                               const Vec3& to, std::optional<Vec3> towards) {
    return plan(g, from, forward, to, towards, Options{});
}

}  // namespace qf::content
