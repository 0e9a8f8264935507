/*
 * Builds a network of driving lanes and answers position, direction and distance queries on it.
 * Street lanes and turns share one vector and refer to each other by index: a street lane's next
 * lists turns, and a turn's next holds its one exit lane. Junctions come first, then streets, then
 * buildTurns, which derives turns from the streets and conflicts from the turns. Lengths are
 * measured in the XZ plane, with height only interpolated.
 */
#include "gameplay/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qf {

namespace {

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }
float cross2(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }
// Right of a horizontal driving direction (+Z forward, +X right).
Vec3 rightOf(const Vec3& d) { return {d.z, 0, -d.x}; }
// Gives 0 along +Z and 90 along +X, so a growing yaw is a turn to the right.
float yawOf(const Vec3& d) { return std::atan2(d.x, d.z) * math::kRad2Deg; }

// Returns through t the clamped fraction from a to b. A zero-length segment gives 0, which avoids
// the division and measures to a.
float segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b, float& t) {
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    t = len2 > 0 ? math::clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
    return glm::length(p - (a + ab * t));
}

struct Footprint {
    Vec2 centre;
    Vec2 along;  // unit
    Vec2 half;   // x across, y along
};

// Separating-axis test: the rectangles are apart if their projections leave a gap on any of the
// four edge directions. Exact touching counts as overlap. It relies on unit along vectors.
bool overlaps(const Footprint& a, const Footprint& b) {
    const Vec2 acrossA(a.along.y, -a.along.x), acrossB(b.along.y, -b.along.x);
    const Vec2 axes[4] = {a.along, acrossA, b.along, acrossB};
    const Vec2 d = b.centre - a.centre;
    for (const Vec2& axis : axes) {
        float ra = a.half.y * std::abs(glm::dot(a.along, axis)) + a.half.x * std::abs(glm::dot(acrossA, axis));
        float rb = b.half.y * std::abs(glm::dot(b.along, axis)) + b.half.x * std::abs(glm::dot(acrossB, axis));
        if (std::abs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

}  // namespace

int RoadGraph::addJunction(const Vec3& position, float halfSize) {
    Junction j;
    j.position = position;
    j.halfSize = halfSize;
    junctions_.push_back(j);
    return int(junctions_.size()) - 1;
}

// Fills the running distances, starting at 0, that every later lookup by s depends on; points must
// be complete before the call.
int RoadGraph::addLane(Lane lane) {
    lane.distance.assign(lane.points.size(), 0.0f);
    for (size_t i = 1; i < lane.points.size(); ++i)
        lane.distance[i] = lane.distance[i - 1] + glm::length(flat(lane.points[i]) - flat(lane.points[i - 1]));
    lanes_.push_back(std::move(lane));
    return int(lanes_.size()) - 1;
}

// Both junctions must already exist. The id is taken before the street is stored so that its lanes
// can carry it.
int RoadGraph::addStreet(int a, int b, int lanesPerDirection, float laneWidth, float speedLimit) {
    Street st;
    st.a = a;
    st.b = b;
    st.lanesPerDirection = std::max(1, lanesPerDirection);
    st.laneWidth = laneWidth;
    const int id = int(streets_.size());
    const Junction& ja = junctions_[size_t(a)];
    const Junction& jb = junctions_[size_t(b)];
    for (int dir = 0; dir < 2; ++dir) {
        const Junction& from = dir == 0 ? ja : jb;
        const Junction& to = dir == 0 ? jb : ja;
        Vec3 d = to.position - from.position;
        d.y = 0;
        d = math::normalized(d);
        const Vec3 r = rightOf(d);
        for (int i = 0; i < st.lanesPerDirection; ++i) {
            Lane lane;
            // Lane centres start half a width right of the centre line: with width 3.5, index 0
            // lies 1.75 out and index 1 lies 5.25 out, so the highest index is the kerb lane. The
            // opposite direction flips the right-hand side, which keeps the two flows apart.
            const Vec3 offset = r * (laneWidth * (float(i) + 0.5f));
            lane.points = {from.position + d * from.halfSize + offset, to.position - d * to.halfSize + offset};
            lane.width = laneWidth;
            lane.speedLimit = speedLimit;
            lane.street = id;
            lane.startJunction = dir == 0 ? a : b;
            lane.endJunction = dir == 0 ? b : a;
            lane.index = i;
            const int li = addLane(std::move(lane));
            st.lanes.push_back(li);
            streetLanes_.push_back(li);
        }
    }
    streets_.push_back(st);
    junctions_[size_t(a)].streets.push_back(id);
    junctions_[size_t(b)].streets.push_back(id);
    return id;
}

void RoadGraph::addTurn(int junction, int from, int to) {
    const Lane& in = lanes_[size_t(from)];
    const Lane& out = lanes_[size_t(to)];
    const Vec3 p0 = in.points.back();
    const Vec3 p2 = out.points.front();
    const Vec3 d0 = directionAt(from, in.length());
    const Vec3 d2 = directionAt(to, 0);
    Lane turn;
    // For unit directions this is the sine of the angle between them, so a size below 0.05 means
    // within about 3 degrees of parallel. The dot product then tells straight on from turning
    // back.
    const float det = cross2(flat(d0), flat(d2));
    constexpr int kSamples = 12;
    if (std::abs(det) < 0.05f && glm::dot(d0, d2) > 0) {
        for (int i = 0; i <= 3; ++i) turn.points.push_back(glm::mix(p0, p2, float(i) / 3.0f));
    } else if (std::abs(det) < 0.05f) {
        // Turning back at a dead end: a cubic loop out of the square and back.
        const float k = glm::length(flat(p2 - p0)) * 1.3f + 2.0f;
        // For ends 3.5 apart k is 6.55, and the loop reaches three quarters of that, about 4.9,
        // beyond the lane ends.
        const Vec3 c1 = p0 + d0 * k, c2 = p2 - d2 * k;
        for (int i = 0; i <= kSamples; ++i) {
            float t = float(i) / kSamples, u = 1 - t;
            turn.points.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p2 * (t * t * t));
        }
    } else {
        // Finds where the two lane lines cross and uses it as the control point, so the curve is
        // tangent to both. From (0, 0) heading +Z to (5, 5) heading +X, det is -1, t0 is 5 and c
        // is (0, 5).
        const float t0 = cross2(flat(p2 - p0), flat(d2)) / det;
        const Vec3 c = p0 + d0 * t0;
        for (int i = 0; i <= kSamples; ++i) {
            float t = float(i) / kSamples, u = 1 - t;
            turn.points.push_back(p0 * (u * u) + c * (2 * u * t) + p2 * (t * t));
        }
    }
    turn.width = in.width;
    turn.speedLimit = std::abs(det) < 0.05f && glm::dot(d0, d2) > 0 ? in.speedLimit : std::min(in.speedLimit, 6.0f);
    turn.junction = junction;
    turn.startJunction = turn.endJunction = junction;
    turn.index = out.index;
    turn.from = from;
    turn.to = to;
    turn.next = {to};
    // addLane can reallocate lanes_, so in and out must not be used after this call.
    const int id = addLane(std::move(turn));
    lanes_[size_t(from)].next.push_back(id);
    junctions_[size_t(junction)].turns.push_back(id);
}

// Run once, after the last street: a second call would add every turn again. The extents are half
// the width in x and half the length in y.
void RoadGraph::buildTurns(const Vec2& vehicleHalfExtents) {
    for (int j = 0; j < junctionCount(); ++j) {
        std::vector<int> incoming, outgoing;
        for (int s : junctions_[size_t(j)].streets)
            for (int l : streets_[size_t(s)].lanes)
                (lanes_[size_t(l)].endJunction == j ? incoming : outgoing).push_back(l);
        // With a single street the only way on is back along it, so returning is allowed just
        // here.
        const bool deadEnd = junctions_[size_t(j)].streets.size() == 1;
        for (int in : incoming) {
            const Lane& li = lanes_[size_t(in)];
            const int outer = streets_[size_t(li.street)].lanesPerDirection - 1;
            const float yawIn = yawOf(directionAt(in, li.length()));
            std::vector<int> chosen;
            for (int out : outgoing) {
                const Lane& lo = lanes_[size_t(out)];
                const bool sameStreet = lo.street == li.street;
                if (sameStreet && !deadEnd) continue;
                // Wrapping keeps the sign meaningful: from yaw 170 to -170 the raw difference is
                // -340, which becomes 20 and counts as straight on.
                const float turnAngle = math::wrapAngle180(yawOf(directionAt(out, 0)) - yawIn);
                const int outOuter = streets_[size_t(lo.street)].lanesPerDirection - 1;

                // Straight on keeps the lane; right turns leave from the kerb lane and left
                // turns from the inner one, into any lane, which is how a car changes lanes.
                bool ok;
                // Turning back joins the inner lanes only. Going straight into a narrower street
                // clamps the index: lane 2 of three enters lane 1 of two.
                if (sameStreet) ok = li.index == 0 && lo.index == 0;
                else if (turnAngle > 30) ok = li.index == outer;
                else if (turnAngle < -30) ok = li.index == 0;
                else ok = lo.index == std::min(li.index, outOuter);
                if (ok) chosen.push_back(out);
            }
            // The middle of three lanes needs this where the road only goes left or right, since
            // it is neither kerb nor inner lane.
            if (chosen.empty())  // a lane without a marked way on: any exit, nearest lane
                for (int out : outgoing) {
                    const Lane& lo = lanes_[size_t(out)];
                    if (lo.street != li.street && lo.index == std::min(li.index, streets_[size_t(lo.street)].lanesPerDirection - 1))
                        chosen.push_back(out);
                }
            // Added only after the choice is complete, because addTurn grows lanes_ and would
            // leave li and lo dangling.
            for (int out : chosen) addTurn(j, in, out);
        }
    }

    // Turns clash when a vehicle driving one can touch a vehicle anywhere on the other.
    constexpr float kMargin = 0.35f, kStep = 1.0f;
    const Vec2 half = vehicleHalfExtents + Vec2(kMargin);
    // Twice the centre-to-corner distance: footprints farther apart than this cannot meet, so the
    // full overlap test is skipped.
    const float reach = 2 * glm::length(half);
    for (const Junction& jn : junctions_) {
        std::vector<std::vector<Footprint>> swept;
        for (int t : jn.turns) {
            std::vector<Footprint> fp;
            const float len = lanes_[size_t(t)].length();
            // Rounding up keeps samples at most kStep apart: length 4.2 gives n = 5 and six
            // footprints 0.84 apart. The minimum of 1 protects the division for a zero length.
            const int n = std::max(1, int(std::ceil(len / kStep)));
            for (int i = 0; i <= n; ++i) {
                float s = len * float(i) / float(n);
                Vec2 dir = flat(directionAt(t, s));
                fp.push_back({flat(pointAt(t, s)), glm::length(dir) > 0 ? glm::normalize(dir) : Vec2(0, 1), half});
            }
            swept.push_back(std::move(fp));
        }
        for (size_t a = 0; a < jn.turns.size(); ++a)
            for (size_t b = a; b < jn.turns.size(); ++b) {
                const Lane& la = lanes_[size_t(jn.turns[a])];
                const Lane& lb = lanes_[size_t(jn.turns[b])];
                // A shared entry or exit lane clashes without any geometry test, and each turn
                // also lists itself.
                bool clash = a == b || la.to == lb.to || la.from == lb.from;
                for (size_t i = 0; !clash && i < swept[a].size(); ++i)
                    for (size_t k = 0; !clash && k < swept[b].size(); ++k)
                        if (glm::length(swept[a][i].centre - swept[b][k].centre) < reach)
                            clash = overlaps(swept[a][i], swept[b][k]);
                if (!clash) continue;
                lanes_[size_t(jn.turns[a])].conflicts.push_back(jn.turns[b]);
                if (a != b) lanes_[size_t(jn.turns[b])].conflicts.push_back(jn.turns[a]);
            }
    }
}

// The index formula relies on junctions being added x first into an empty graph: with three xs,
// at(1, 2) is 7. Neighbours must be more than twice junctionHalfSize apart, or the lane ends would
// cross over.
RoadGraph RoadGraph::grid(const std::vector<float>& xs, const std::vector<float>& zs, float y, int lanesPerDirection,
                          float laneWidth, float junctionHalfSize, float speedLimit, const Vec2& vehicleHalfExtents) {
    RoadGraph g;
    const int nx = int(xs.size()), nz = int(zs.size());
    auto at = [&](int ix, int iz) { return iz * nx + ix; };
    for (int iz = 0; iz < nz; ++iz)
        for (int ix = 0; ix < nx; ++ix) g.addJunction(Vec3(xs[size_t(ix)], y, zs[size_t(iz)]), junctionHalfSize);
    for (int iz = 0; iz < nz; ++iz)
        for (int ix = 0; ix + 1 < nx; ++ix) g.addStreet(at(ix, iz), at(ix + 1, iz), lanesPerDirection, laneWidth, speedLimit);
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz + 1 < nz; ++iz) g.addStreet(at(ix, iz), at(ix, iz + 1), lanesPerDirection, laneWidth, speedLimit);
    g.buildTurns(vehicleHalfExtents);
    return g;
}

Vec3 RoadGraph::pointAt(int laneId, float s) const {
    const Lane& l = lanes_[size_t(laneId)];
    if (l.points.size() < 2) return l.points.empty() ? Vec3(0.0f) : l.points.front();
    s = math::clamp(s, 0.0f, l.length());
    // Picks the segment holding s, held to a valid index at both ends. With distances 0, 4, 10 and
    // s = 7, i is 2 and t is 0.5; s = 10 finds no larger entry and is pulled back to 2.
    auto it = std::upper_bound(l.distance.begin(), l.distance.end(), s);
    size_t i = std::min(size_t(std::max<ptrdiff_t>(it - l.distance.begin(), 1)), l.points.size() - 1);
    float seg = l.distance[i] - l.distance[i - 1];
    float t = seg > 0 ? (s - l.distance[i - 1]) / seg : 0.0f;
    return glm::mix(l.points[i - 1], l.points[i], t);
}

// Uses the segment search of pointAt, so the direction is constant along a segment and changes at
// its points. Fewer than two points give +Z.
Vec3 RoadGraph::directionAt(int laneId, float s) const {
    const Lane& l = lanes_[size_t(laneId)];
    if (l.points.size() < 2) return Vec3(0, 0, 1);
    s = math::clamp(s, 0.0f, l.length());
    auto it = std::upper_bound(l.distance.begin(), l.distance.end(), s);
    size_t i = std::min(size_t(std::max<ptrdiff_t>(it - l.distance.begin(), 1)), l.points.size() - 1);
    Vec3 d = l.points[i] - l.points[i - 1];
    d.y = 0;
    return math::normalized(d);
}

// Height is ignored. A lane with fewer than two points gives infinity and s = 0.
float RoadGraph::distanceTo(int laneId, const Vec3& p, float* s) const {
    const Lane& l = lanes_[size_t(laneId)];
    float best = std::numeric_limits<float>::infinity(), bestS = 0;
    for (size_t i = 1; i < l.points.size(); ++i) {
        float t;
        float d = segmentDistance(flat(p), flat(l.points[i - 1]), flat(l.points[i]), t);
        if (d < best) {
            best = d;
            bestS = l.distance[i - 1] + t * (l.distance[i] - l.distance[i - 1]);
        }
    }
    if (s) *s = bestS;
    return best;
}

// Turns are left out, so a point inside a junction is matched to a street lane nearby. Without
// streets the result is -1 at infinite distance.
int RoadGraph::nearestStreetLane(const Vec3& p, float* s, float* distance) const {
    int best = -1;
    float bestD = std::numeric_limits<float>::infinity(), bestS = 0;
    for (int l : streetLanes_) {
        float ls;
        float d = distanceTo(l, p, &ls);
        if (d < bestD) best = l, bestD = d, bestS = ls;
    }
    if (s) *s = bestS;
    if (distance) *distance = bestD;
    return best;
}

bool RoadGraph::onRoad(const Vec3& p) const {
    for (const Junction& j : junctions_)
        if (std::abs(p.x - j.position.x) <= j.halfSize && std::abs(p.z - j.position.z) <= j.halfSize) return true;
    for (const Street& st : streets_) {
        const Vec2 a = flat(junctions_[size_t(st.a)].position), b = flat(junctions_[size_t(st.b)].position);
        float t;
        // A t of exactly 0 or 1 means the point is level with or past a street end; excluding it
        // keeps the road from bulging beyond the junction centre.
        if (segmentDistance(flat(p), a, b, t) <= st.halfWidth() && t > 0 && t < 1) return true;
    }
    return false;
}

// The order of a and b does not matter for turns, as buildTurns records each clash on both sides.
bool RoadGraph::turnsConflict(int a, int b) const {
    const auto& c = lanes_[size_t(a)].conflicts;
    return std::find(c.begin(), c.end(), b) != c.end();
}

}  // namespace qf
