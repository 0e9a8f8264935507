#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <set>

#include "gameplay/RoadGraph.h"

using qf::RoadGraph;
using qf::Vec2;
using qf::Vec3;

namespace {

// Three by three junctions, 100 m apart; the middle one is a full crossing.
RoadGraph smallGrid() {
    return RoadGraph::grid({0, 100, 200}, {0, 100, 200}, 0.45f, 2, 3.5f, 11, 12, Vec2(0.95f, 2.2f));
}

int middleJunction(const RoadGraph& g) {
    for (int j = 0; j < g.junctionCount(); ++j)
        if (glm::length(g.junction(j).position - Vec3(100, 0.45f, 100)) < 0.01f) return j;
    return -1;
}

Vec3 compass(char d) {
    switch (d) {
        case 'N': return {0, 0, 1};
        case 'S': return {0, 0, -1};
        case 'E': return {1, 0, 0};
        default: return {-1, 0, 0};
    }
}

// The turn through the middle junction entering heading `in` on lane `inLane` and leaving
// heading `out` on lane `outLane`; -1 when there is none.
int turnAt(const RoadGraph& g, char in, int inLane, char out, int outLane) {
    const int j = middleJunction(g);
    for (int t : g.junction(j).turns) {
        const RoadGraph::Lane& turn = g.lane(t);
        const RoadGraph::Lane& from = g.lane(turn.from);
        if (from.index == inLane && g.lane(turn.to).index == outLane &&
            glm::dot(g.directionAt(turn.from, from.length()), compass(in)) > 0.99f &&
            glm::dot(g.directionAt(turn.to, 0), compass(out)) > 0.99f)
            return t;
    }
    return -1;
}

TEST(RoadGraphTest, LanesKeepRightAndTurnsJoinTheirLanesWithoutGaps) {
    const RoadGraph g = smallGrid();
    ASSERT_EQ(g.junctionCount(), 9);
    ASSERT_EQ(g.streetCount(), 12);
    for (int l : g.streetLanes()) {
        const RoadGraph::Lane& lane = g.lane(l);
        const RoadGraph::Street& st = g.street(lane.street);
        const Vec3 a = g.junction(st.a).position, b = g.junction(st.b).position;
        const Vec3 d = g.directionAt(l, 0);
        const Vec3 right(d.z, 0, -d.x);
        // Offset from the centre line to the right of the driving direction, one lane per index.
        const float offset = glm::dot(lane.points.front() - (a + b) * 0.5f, right);
        EXPECT_NEAR(offset, 3.5f * (float(lane.index) + 0.5f), 1e-3f) << l;
        EXPECT_FALSE(lane.next.empty()) << l;
    }
    for (int l = 0; l < g.laneCount(); ++l) {
        const RoadGraph::Lane& turn = g.lane(l);
        if (!turn.isTurn()) continue;
        EXPECT_LT(glm::length(turn.points.front() - g.lane(turn.from).points.back()), 1e-3f);
        EXPECT_LT(glm::length(turn.points.back() - g.lane(turn.to).points.front()), 1e-3f);
        ASSERT_EQ(turn.next, std::vector<int>{turn.to});
        // Inside the junction's square all the way.
        for (const Vec3& p : turn.points) EXPECT_TRUE(g.onRoad(p));
    }
}

TEST(RoadGraphTest, EveryStreetLaneReachesEveryOther) {
    const RoadGraph g = smallGrid();
    const int start = g.streetLanes().front();
    std::set<int> seen{start};
    std::queue<int> open;
    open.push(start);
    while (!open.empty()) {
        const int l = open.front();
        open.pop();
        for (int n : g.lane(l).next)
            if (seen.insert(n).second) open.push(n);
    }
    for (int l : g.streetLanes()) EXPECT_TRUE(seen.count(l)) << l;
}

TEST(RoadGraphTest, TurnsClashOnlyWhereCarsCouldMeet) {
    const RoadGraph g = smallGrid();
    struct Case {
        const char* what;
        char inA;
        int laneA;
        char outA;
        int toA;
        char inB;
        int laneB;
        char outB;
        int toB;
        bool clash;
    };
    const Case cases[] = {
        {"opposite straights", 'N', 0, 'N', 0, 'S', 0, 'S', 0, false},
        {"parallel straights", 'N', 0, 'N', 0, 'N', 1, 'N', 1, false},
        {"opposite right turns", 'N', 1, 'E', 1, 'S', 1, 'W', 1, false},
        {"crossing straights", 'N', 0, 'N', 0, 'E', 0, 'E', 0, true},
        {"left across oncoming", 'N', 0, 'W', 0, 'S', 0, 'S', 0, true},
        {"two turns into one lane", 'N', 1, 'E', 1, 'S', 0, 'E', 1, true},
        {"same lane, different ways", 'N', 0, 'N', 0, 'N', 0, 'W', 0, true},
    };
    for (const Case& c : cases) {
        const int a = turnAt(g, c.inA, c.laneA, c.outA, c.toA), b = turnAt(g, c.inB, c.laneB, c.outB, c.toB);
        ASSERT_GE(a, 0) << c.what;
        ASSERT_GE(b, 0) << c.what;
        EXPECT_EQ(g.turnsConflict(a, b), c.clash) << c.what;
        EXPECT_EQ(g.turnsConflict(b, a), c.clash) << c.what;
    }
    // Right turns leave only from the kerb lane, left turns only from the inner one;
    // straight on never changes lanes.
    for (int to : {0, 1}) {
        EXPECT_EQ(turnAt(g, 'N', 0, 'E', to), -1);
        EXPECT_EQ(turnAt(g, 'N', 1, 'W', to), -1);
    }
    EXPECT_EQ(turnAt(g, 'N', 0, 'N', 1), -1);
}

TEST(RoadGraphTest, NearestLaneAndRoadArea) {
    const RoadGraph g = smallGrid();
    float s = 0, d = 0;
    // On the northbound kerb lane of the street x = 100, 40 m north of the middle junction.
    const int l = g.nearestStreetLane({105.0f, 0.45f, 140.0f}, &s, &d);
    ASSERT_GE(l, 0);
    EXPECT_GT(glm::dot(g.directionAt(l, s), Vec3(0, 0, 1)), 0.99f);
    EXPECT_EQ(g.lane(l).index, 1);
    EXPECT_NEAR(d, 0.25f, 1e-3f);
    EXPECT_NEAR(glm::length(g.pointAt(l, s) - Vec3(105.25f, 0.45f, 140.0f)), 0.0f, 1e-3f);
    EXPECT_TRUE(g.onRoad({106.5f, 0, 140}));
    EXPECT_FALSE(g.onRoad({107.5f, 0, 140}));
    EXPECT_TRUE(g.onRoad({110.5f, 0, 110.5f}));  // corner of the junction square
    EXPECT_FALSE(g.onRoad({150, 0, 150}));       // inside a block
}

}  // namespace
