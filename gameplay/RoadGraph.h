#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace qf {

// The drivable network of a city as plain data: junctions joined by streets, each
// street split into lanes that run one way, and turn paths through every junction
// that lead an incoming lane onto an outgoing one. Vehicles drive on the right.
// Traffic follows the polylines; nothing here knows about scene objects.
class RoadGraph {
public:
    struct Lane {
        std::vector<Vec3> points;     // in driving order
        std::vector<float> distance;  // arc length (XZ) at each point
        float width = 3.5f;
        float speedLimit = 12;        // m/s
        int street = -1;              // street lanes: the street; turn paths: -1
        int junction = -1;            // turn paths: the junction crossed; street lanes: -1
        int startJunction = -1;       // street lanes: junction behind; turns: the junction
        int endJunction = -1;         // street lanes: junction ahead; turns: the junction
        int index = 0;                // 0 is the lane next to the centre line
        int from = -1, to = -1;       // turn paths: the incoming and the outgoing street lane
        std::vector<int> next;        // what a vehicle may take at the end
        std::vector<int> conflicts;   // turn paths: turns of the same junction a vehicle may not share

        bool isTurn() const { return junction >= 0; }
        float length() const { return distance.empty() ? 0.0f : distance.back(); }
    };
    struct Junction {
        Vec3 position{0.0f};
        float halfSize = 8;           // the square in which turns run
        std::vector<int> streets;
        std::vector<int> turns;
    };
    struct Street {
        int a = -1, b = -1;           // junctions at its ends
        int lanesPerDirection = 1;
        float laneWidth = 3.5f;
        std::vector<int> lanes;       // a -> b lanes first, then b -> a
        float halfWidth() const { return laneWidth * float(lanesPerDirection); }
    };

    // ---- building
    int addJunction(const Vec3& position, float halfSize);
    // Lanes both ways between two junctions; the road's edge is lanes x width from the centre line.
    int addStreet(int a, int b, int lanesPerDirection, float laneWidth, float speedLimit);
    // Joins the lanes through every junction and works out which turn paths clash for a
    // vehicle of the given half extents (x across, y along). Call once, after the streets.
    void buildTurns(const Vec2& vehicleHalfExtents);
    // A full grid of streets over the given junction lines, at height y.
    static RoadGraph grid(const std::vector<float>& xs, const std::vector<float>& zs, float y, int lanesPerDirection,
                          float laneWidth, float junctionHalfSize, float speedLimit, const Vec2& vehicleHalfExtents);

    // ---- reading
    int laneCount() const { return int(lanes_.size()); }
    int junctionCount() const { return int(junctions_.size()); }
    int streetCount() const { return int(streets_.size()); }
    const Lane& lane(int i) const { return lanes_[size_t(i)]; }
    const Junction& junction(int i) const { return junctions_[size_t(i)]; }
    const Street& street(int i) const { return streets_[size_t(i)]; }
    // Street lanes only (where vehicles may be placed).
    const std::vector<int>& streetLanes() const { return streetLanes_; }

    // Point and unit driving direction at arc length s, clamped to the lane.
    Vec3 pointAt(int lane, float s) const;
    Vec3 directionAt(int lane, float s) const;
    // Horizontal distance from p to the lane's polyline, and the arc length of the nearest point.
    float distanceTo(int lane, const Vec3& p, float* s = nullptr) const;
    // The street lane nearest to p (turn paths skipped), -1 for an empty graph.
    int nearestStreetLane(const Vec3& p, float* s = nullptr, float* distance = nullptr) const;
    // Inside a street's strip or a junction's square, seen from above.
    bool onRoad(const Vec3& p) const;
    bool turnsConflict(int a, int b) const;

private:
    int addLane(Lane lane);
    void addTurn(int junction, int from, int to);

    std::vector<Lane> lanes_;
    std::vector<Junction> junctions_;
    std::vector<Street> streets_;
    std::vector<int> streetLanes_;
};

}  // namespace qf
