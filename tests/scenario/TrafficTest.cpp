/*
 * Builds the city's streets and traffic in a bare engine and steps it frame by frame to check how
 * the cars drive, how they are loaded and removed, and how they stop for the bike. The fixture
 * gives the traffic system a camera to work around, and the tests advance one frame before they
 * ask for cars. Each car names its lane, which the road graph turns into positions and directions
 * to compare with the car's own. Loading depends on the quality level, so that is set before the
 * system loads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "world/CityBuilder.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "gameplay/TrafficCar.h"
#include "gameplay/TrafficSystem.h"
#include "ui/GarageUI.h"

using namespace qf;
using content::CityBuilder;

namespace {

// A car seen from above: x is the world's x and y the world's z. The direction has unit length,
// which the projections in overlap rely on.
struct Box2 {
    Vec2 centre, along;
};

Box2 footprint(const TrafficCar& car) {
    const Vec3 p = car.transform().position(), f = car.transform().forward();
    // Normalized again after the height is dropped, because the forward vector of a car on a slope
    // comes out shorter than 1 in plan.
    return {{p.x, p.z}, glm::normalize(Vec2(f.x, f.z))};
}

// Separating axes of two car footprints seen from above.
bool overlap(const Box2& a, const Box2& b) {
    const Vec2 h = TrafficCar::halfExtents();  // x across, y along
    // Each footprint fits in a circle with its half diagonal as radius, so centres more than two
    // radii apart cannot touch and the axes need no test.
    if (glm::length(a.centre - b.centre) > 2 * glm::length(h)) return false;
    const Vec2 acrossA(a.along.y, -a.along.x), acrossB(b.along.y, -b.along.x);
    for (const Vec2& axis : {a.along, acrossA, b.along, acrossB}) {
        // Half the width of a box's shadow on the axis. On its own lengthwise axis the dot
        // products are 1 and 0, which leaves just the half length h.y.
        auto reach = [&](const Box2& box, const Vec2& across) {
            return h.y * std::abs(glm::dot(box.along, axis)) + h.x * std::abs(glm::dot(across, axis));
        };
        // A gap on a single axis proves the boxes apart. Edges that exactly touch leave no gap and
        // count as an overlap.
        if (std::abs(glm::dot(b.centre - a.centre, axis)) > reach(a, acrossA) + reach(b, acrossB)) return false;
    }
    return true;
}

class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before anything loads, since the number of cars depends on it; the density test
        // expects the count for level 2.
        GarageUI::setGameQualityLevel(2);
        city = CityBuilder::build(createObject("City"));
        camera = &createObject("Camera");
        camera->tag = "MainCamera";
        camera->addComponent<Camera>();
        camera->transform().setPosition(corners[0] + Vec3(0, 4, 0));
        system = city.trafficSystem.get();
        system->setActiveCamera(camera);
    }

    // A loop round four blocks in the middle of the city.
    Vec3 cameraOnLoop(float metres) const {
        // Wraps the distance to one lap, then takes off whole sides until the rest falls within
        // one.
        float left = std::fmod(metres, perimeter());
        for (size_t i = 0; i < 4; ++i) {
            const Vec3 a = corners[i], b = corners[(i + 1) % 4];
            const float len = glm::length(b - a);
            if (left <= len) return a + (b - a) * (left / len) + Vec3(0, 4, 0);
            left -= len;
        }
        // Reached only if rounding leaves a trace beyond the last side; the loop closes at the
        // first corner anyway.
        return corners[0];
    }
    float perimeter() const {
        float p = 0;
        for (size_t i = 0; i < 4; ++i) p += glm::length(corners[(i + 1) % 4] - corners[i]);
        return p;
    }
    int carsNearCamera() const {
        int n = 0;
        for (TrafficCar* car : system->cars()) {
            const Vec3 d = car->transform().position() - camera->transform().position();
            // Measured in plan, so the camera's height above the street does not count.
            if (std::hypot(d.x, d.z) <= system->despawnRadius) ++n;
        }
        return n;
    }

    // Declared first, so it exists before SetUp makes objects and is destroyed after the members
    // below it.
    Engine engine;
    content::CityParts city;
    SceneObject* camera = nullptr;
    TrafficSystem* system = nullptr;
    const std::vector<float>& xs = CityBuilder::streetsX();
    const std::vector<float>& zs = CityBuilder::streetsZ();
    // Reads the two street lists, so it has to stay declared after them.
    const Vec3 corners[4] = {{xs[3], 0.45f, zs[2]}, {xs[6], 0.45f, zs[2]}, {xs[6], 0.45f, zs[5]}, {xs[3], 0.45f, zs[5]}};
};

// Drives the camera round the loop at 14 m/s, about 1.7 km in all, and checks each car in each
// frame against its lane and against the other cars.
TEST_F(TrafficTest, TwoMinutesOfDrivingStayOnTheLanesWithoutATouch) {
    const float dt = 1 / 30.0f, cameraSpeed = 14;
    engine.advanceFrame(dt);
    ASSERT_TRUE(system->loaded());
    const RoadGraph& roads = *city.roads;
    int fewest = 1 << 30;
    double driven = 0, carSeconds = 0;
    std::map<const TrafficCar*, Vec3> last;
    int turnsTaken = 0;
    std::map<const TrafficCar*, int> lastLane;
    for (int frame = 1; frame <= int(120 / dt); ++frame) {
        camera->transform().setPosition(cameraOnLoop(cameraSpeed * dt * float(frame)));
        engine.advanceFrame(dt);
        const std::vector<TrafficCar*> cars = system->cars();
        fewest = std::min(fewest, carsNearCamera());
        std::vector<Box2> boxes;
        for (TrafficCar* car : cars) {
            const Vec3 p = car->transform().position();
            ASSERT_LT(roads.distanceTo(car->lane, p), CityBuilder::kLaneWidth * 0.5f) << "frame " << frame;
            if (frame % 15 == 0) {
                ASSERT_TRUE(roads.onRoad(p)) << "frame " << frame;
            }
            // Receives how far along its lane the car is, which is where the lane's direction is
            // read. A dot product of 0.8 allows about 37 degrees between the two.
            float s = 0;
            roads.distanceTo(car->lane, p, &s);
            ASSERT_GT(glm::dot(car->transform().forward(), roads.directionAt(car->lane, s)), 0.8f) << "frame " << frame;
            boxes.push_back(footprint(*car));
            // A car seen for the first time has no earlier position, so its appearing on the
            // street does not count as driving.
            if (auto it = last.find(car); it != last.end()) {
                driven += glm::length(p - it->second);
                carSeconds += dt;
            }
            last[car] = p;
            // Counts a turn once, on the frame a known car changes onto a turning lane; leaving
            // that lane adds nothing.
            if (auto it = lastLane.find(car); it != lastLane.end() && it->second != car->lane && roads.lane(car->lane).isTurn())
                ++turnsTaken;
            lastLane[car] = car->lane;
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t k = i + 1; k < boxes.size(); ++k)
                ASSERT_FALSE(overlap(boxes[i], boxes[k])) << "frame " << frame << " cars " << i << ", " << k;
        // Forget cars that went, so a new car at a reused address starts fresh.
        std::erase_if(last, [&](const auto& e) { return std::find(cars.begin(), cars.end(), e.first) == cars.end(); });
        std::erase_if(lastLane, [&](const auto& e) { return std::find(cars.begin(), cars.end(), e.first) == cars.end(); });
    }
    // The minimum over all frames, so the traffic may not thin out even for a moment.
    EXPECT_GE(fewest, 40);
    // Moving traffic, not a jam: a fair average speed and plenty of junctions crossed.
    EXPECT_GT(driven / carSeconds, 5.0);
    EXPECT_GT(turnsTaken, 100);
}

TEST_F(TrafficTest, ReloadsRemovalAndDensity) {
    engine.advanceFrame(1 / 30.0f);
    SceneObject* container = engine.find(TrafficSystem::kContainerName);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->parent(), city.traffic.get());
    const int intense = int(system->cars().size());
    EXPECT_EQ(intense, TrafficSystem::carsFor(2, true));
    for (TrafficCar* car : system->cars()) {
        EXPECT_EQ(car->object().parent(), container);
        auto* body = car->object().component<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        EXPECT_NE(car->object().component<BoxCollider>(), nullptr);
    }
    // The bike can hit them: a ray from above a car meets its body.
    TrafficCar* first = system->cars().front();
    // Starts 5 m above the car and reaches 10 m down, so it would go on to the street if the car
    // had no collider.
    auto hit = PhysicsWorld::get().raycast(first->transform().position() + Vec3(0, 5, 0), {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody(), first->object().component<Rigidbody>());

    // A mission removes the container: the cars go and nothing refills it.
    destroy(*container);
    // A whole second of frames gives the system time to refill the streets, which it must not do
    // without its container.
    for (int i = 0; i < 30; ++i) engine.advanceFrame(1 / 30.0f);
    EXPECT_EQ(engine.find(TrafficSystem::kContainerName), nullptr);
    EXPECT_TRUE(system->cars().empty());

    // The rescue mission reloads at normal density: fewer cars, in a fresh container.
    system->load(camera, false);
    engine.advanceFrame(1 / 30.0f);
    const int normal = int(system->cars().size());
    EXPECT_LT(normal, intense);
    EXPECT_GE(normal, 40);
    SceneObject* fresh = engine.find(TrafficSystem::kContainerName);
    ASSERT_NE(fresh, nullptr);
    for (TrafficCar* car : system->cars()) EXPECT_EQ(car->object().parent(), fresh);

    // A reload over a live container replaces it at once.
    system->load(camera, true);
    // Checked without advancing a frame: the old container can no longer be found by name and the
    // new cars are already there.
    EXPECT_EQ(engine.find(TrafficSystem::kContainerName), system->container());
    EXPECT_EQ(int(system->cars().size()), intense);

    // Lower quality, thinner traffic.
    GarageUI::setGameQualityLevel(0);
    system->load(camera, true);
    EXPECT_LT(int(system->cars().size()), intense);
}

TEST_F(TrafficTest, CarsBrakeForTheBikeInTheirLane) {
    engine.advanceFrame(1 / 30.0f);
    const RoadGraph& roads = *city.roads;
    // A car with room ahead on its own lane; the bike stands in that lane 25 m on.
    TrafficCar* car = nullptr;
    // The 30 m of lane ahead leave 5 m beyond the bike's place at 25 m. Turning lanes are left
    // out, and the last car that qualifies is taken.
    for (TrafficCar* c : system->cars())
        if (c->s + 30 < roads.lane(c->lane).length() && !roads.lane(c->lane).isTurn()) car = c;
    ASSERT_NE(car, nullptr);
    SceneObject& bike = createObject("Bike");
    bike.tag = "Bike";
    bike.transform().setPosition(roads.pointAt(car->lane, car->s + 25));
    // The camera goes to the bike too, so the chosen car stays within the traffic's range and is
    // not removed.
    camera->transform().setPosition(bike.transform().position() + Vec3(0, 4, 0));
    for (int i = 0; i < 30 * 15; ++i) engine.advanceFrame(1 / 30.0f);
    const std::vector<TrafficCar*> cars = system->cars();
    // The address is looked up among the live cars before it is used, since a removed car must not
    // be read.
    ASSERT_NE(std::find(cars.begin(), cars.end(), car), cars.end());
    const Vec3 toBike = bike.transform().position() - car->transform().position();
    // The bike has to lie ahead of the car by more than half its length, which puts it in front of
    // the bumper and not beneath the car.
    EXPECT_GT(glm::dot(toBike, car->transform().forward()), TrafficCar::kLength * 0.5f);
    EXPECT_LT(glm::length(toBike), 12.0f);  // it drove up and waits
    EXPECT_LT(car->speed, 0.1f);
}

}  // namespace
