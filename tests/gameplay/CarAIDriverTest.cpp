// The mission cars' driver on a small street grid: it keeps to its lanes, turns
// through junctions, stops at a still target, keeps away from a threat, rams a
// hunted target, and stands still when frozen or switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/TrafficCar.h"
#include "tests/physics/PhysicsScene.h"

namespace {

using namespace qf;
using namespace qf::test;

constexpr float kRoad = 0.45f;

std::string str(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class CarAIDriverTest : public ::testing::Test, public PhysicsScene {
protected:
    std::shared_ptr<RoadGraph> roads = std::make_shared<RoadGraph>(RoadGraph::grid(
        {0, 130, 260}, {0, 130, 260}, kRoad, 2, 3.5f, 11, 13, TrafficCar::halfExtents()));
    SceneObject& parent = createObject("Cars");

    void SetUp() override {
        SceneObject& g = createObject("Ground");
        g.transform().setPosition({130, kRoad - 0.5f, 130});
        g.addComponent<BoxCollider>(Vec3(600, 1, 600));
    }

    // A car on the kerb-side lane 0 of the street from junction (x0, z0) towards (x1, z1), `at` metres in.
    CarAIDriver& carOnStreet(Vec2 from, Vec2 to, float at) {
        const Vec3 a(from.x, kRoad, from.y), b(to.x, kRoad, to.y);
        const Vec3 d = glm::normalize(b - a);
        const Vec3 right(d.z, 0, -d.x);
        const Vec3 p = a + d * at + right * 1.75f;
        return CarAIDriver::create(parent, "Car", 1, p + Vec3(0, 0.05f, 0), math::lookRotation(d), roads);
    }

    SceneObject& marker(Vec3 p) {
        SceneObject& o = createObject("Marker");
        o.transform().setPosition(p);
        return o;
    }

    // Runs `seconds`, recording how far the car ever was from the nearest lane that
    // runs its way (the middle of its side of the road) while it drives.
    struct Track {
        float worstOffset = 0;
    };
    float offLane(const CarAIDriver& car) const {
        const Vec3 p = car.transform().position();
        Vec3 fwd = car.transform().forward();
        fwd.y = 0;
        fwd = glm::normalize(fwd);
        float best = 1e9f;
        for (int l = 0; l < roads->laneCount(); ++l) {
            float s;
            const float d = roads->distanceTo(l, p, &s);
            if (glm::dot(roads->directionAt(l, s), fwd) > 0.5f) best = std::min(best, d);
        }
        return best;
    }
    Track drive(CarAIDriver& car, float seconds, const std::function<bool()>& done = {}) {
        Track t;
        const int steps = std::max(1, int(seconds / kStep + 0.5f));
        for (int i = 0; i < steps; ++i) {
            step();
            if (done && done()) break;
            if (car.ramming() || car.forwardSpeed() < 1) continue;
            t.worstOffset = std::max(t.worstOffset, offLane(car));
        }
        return t;
    }
};

TEST_F(CarAIDriverTest, ChasesAStillTargetAlongItsLanesThroughTurnsAndStopsThere) {
    // Starts northbound on x = 0 and must get onto the northbound street of x = 130.
    CarAIDriver& car = carOnStreet({0, 0}, {0, 130}, 30);
    SceneObject& goal = marker({131.75f, kRoad, 200});
    car.setChaseTarget(&goal);
    std::set<int> bends;
    Track t;
    for (int i = 0; i < 50 * 70 && !car.arrived(); ++i) {
        Track part = drive(car, kStep);
        t.worstOffset = std::max(t.worstOffset, part.worstOffset);
        const RoadGraph::Lane& l = roads->lane(car.lane());
        if (l.isTurn() && l.speedLimit < 12) bends.insert(car.lane());
    }
    ASSERT_TRUE(car.arrived()) << "still driving at " << str(car.transform().position());
    EXPECT_GE(bends.size(), 2u) << "it turned through junctions";
    EXPECT_LT(t.worstOffset, 1.8f) << "on its side of the road, lanes 3.5 m wide";
    drive(car, 2);
    const Vec3 p = car.transform().position();
    EXPECT_LT(glm::length(Vec2(p.x - 131.75f, p.z - 200)), car.arriveRadius + 2.5f);
    EXPECT_LT(std::abs(car.forwardSpeed()), 0.3f) << "it waits at the target";
}

TEST_F(CarAIDriverTest, FollowsATargetThatMovesAndRamsItWhenClose) {
    CarAIDriver& car = carOnStreet({0, 0}, {0, 130}, 20);
    // A slow box driving east along z = 128.25 from the middle of the first street.
    Rigidbody& prey = box({60, kRoad + 0.8f, 128.25f}, 300, Vec3(0.8f, 1.4f, 2.0f), "Prey");
    prey.setConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    car.rammingDistance = 25;
    car.setChaseTarget(&prey.object());
    bool hit = false;
    for (int i = 0; i < 50 * 40 && !hit; ++i) {
        prey.setVelocity({3, 0, 0});
        step();
        hit = glm::length(Vec2(prey.velocity().x - 3, prey.velocity().z)) > 1.0f;
    }
    EXPECT_TRUE(hit) << "the hunter reached and rammed the moving box";
}

TEST_F(CarAIDriverTest, FleesFromAThreatAndKeepsToTheLanes) {
    CarAIDriver& car = carOnStreet({130, 0}, {130, 130}, 40);
    SceneObject& threat = marker({131.75f, kRoad, 20});  // right behind it
    car.goal = CarAIDriver::Goal::Flee;
    car.threat = threat;
    const Track t = drive(car, 40);
    const Vec3 p = car.transform().position();
    EXPECT_GT(glm::length(Vec2(p.x - 131.75f, p.z - 20)), 150) << str(p);
    EXPECT_LT(t.worstOffset, 1.8f);
    EXPECT_TRUE(roads->onRoad(p));
}

TEST_F(CarAIDriverTest, FrozenOrSwitchedOffItStaysWhereItIs) {
    CarAIDriver& car = carOnStreet({0, 0}, {0, 130}, 30);
    SceneObject& goal = marker({1.75f, kRoad, 120});
    car.setChaseTarget(&goal);
    drive(car, 2);
    ASSERT_GT(car.forwardSpeed(), 2) << "it set off";

    car.body->setConstraints(RigidbodyConstraints::FreezeAll);
    const Vec3 frozenAt = car.transform().position();
    drive(car, 2);
    EXPECT_LT(glm::length(car.transform().position() - frozenAt), 0.05f);

    car.body->setConstraints(RigidbodyConstraints::None);
    car.setEnabled(false);
    drive(car, 4);
    const Vec3 parked = car.transform().position();
    drive(car, 2);
    EXPECT_LT(glm::length(car.transform().position() - parked), 0.05f) << "on its brakes";

    car.setEnabled(true);
    drive(car, 3);
    EXPECT_GT(glm::length(car.transform().position() - parked), 5) << "released, it drives on";
}

TEST_F(CarAIDriverTest, ARamPushesTheCar) {
    CarAIDriver& car = carOnStreet({0, 0}, {0, 130}, 30);
    car.setEnabled(false);
    drive(car, 1);
    const Vec3 before = car.transform().position();
    // A bike's weight and width at 20 m/s into its side.
    Rigidbody& ram = box(before + Vec3(-6, 1.0f, 0), 1500, Vec3(0.38f, 0.52f, 2.0f), "Ram");
    ram.setVelocity({20, 0, 0});
    drive(car, 1);
    EXPECT_GT(car.transform().position().x - before.x, 1.0f) << "a physics car, not a wall";
}

}  // namespace
