// Ten seconds of simulated traffic: one bike (a body on two wheel colliders) and 40
// cars (a body on four each) driving over flat ground among some boxes, stepped by
// the engine with its physics world, against a plain Bullet world holding the same
// bodies with Bullet's own raycast vehicles for the wheels.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 500;  // 10 s
constexpr int kCars = 40;
constexpr int kBoxes = 20;

// Both worlds are built from these figures, so a change here keeps the comparison fair. The spring
// is a force per metre and the torque goes to each driven wheel.
struct CarShape {
    float mass = 1200;
    btVector3 size{1.8f, 0.6f, 4.0f};
    float radius = 0.35f, travel = 0.2f, spring = 35000, damper = 4500;
    float halfTrack = 0.8f, halfBase = 1.4f;
    float torque = 500;
};

struct BikeShape {
    float mass = 200;
    btVector3 size{0.4f, 0.6f, 1.6f};
    // wheelMass reaches the engine's wheels only; Bullet's raycast wheels have no mass to set.
    float radius = 0.3f, travel = 0.2f, spring = 35000, damper = 4000, wheelMass = 1000;
    float halfBase = 0.7f;
    float torque = 300;
};

// Rows of eight, 12 m apart in x and 15 m in z: car 0 starts at (-42, 1, 0), car 39 at (42, 1,
// 60). travelled() calls this again for the starting z, so it must depend on the index alone.
btVector3 carAt(int i) { return {float(i % 8) * 12.0f - 42, 1.0f, float(i / 8) * 15.0f}; }
btVector3 boxAt(int i) { return {float(i % 10) * 8.0f - 36, 0.5f, -12.0f - float(i / 10) * 6}; }
// Behind both rows of boxes, on x = 0, which runs between the boxes at x -4 and 4 and the car
// columns at -6 and 6.
const btVector3 kBikeAt{0, 1.0f, -30};

// ------------------------------------------------------------------ ours

struct OurWorld {
    qf::Engine engine;

    OurWorld() {
        using namespace qf;
        PhysicsWorld::get();
        SceneObject& ground = createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>(Vec3(2000, 1, 2000));
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject& b = createObject("Box");
            b.transform().setPosition(bt::vec(boxAt(i)));
            b.addComponent<BoxCollider>(Vec3(1));
            b.addComponent<Rigidbody>().setMass(50);
        }
        CarShape car;
        for (int i = 0; i < kCars; ++i) {
            SceneObject& c = createObject("Car");
            c.transform().setPosition(bt::vec(carAt(i)));
            c.addComponent<BoxCollider>(bt::vec(car.size));
            c.addComponent<Rigidbody>().setMass(car.mass);
            for (int w = 0; w < 4; ++w) {
                SceneObject& o = createObject("Wheel", &c);
                // Odd wheels go to +x and the first two to the front: wheel 0 at (-0.8, 0, 1.4),
                // wheel 3 at (0.8, 0, -1.4). PlainWorld numbers them alike, so 2 and 3 are the
                // driven rear pair in both.
                o.transform().setLocalPosition({w % 2 ? car.halfTrack : -car.halfTrack, 0,
                                                w < 2 ? car.halfBase : -car.halfBase});
                WheelCollider& wc = o.addComponent<WheelCollider>();
                wc.radius = car.radius;
                wc.suspensionDistance = car.travel;
                wc.suspensionSpring = {car.spring, car.damper, 0.5f};
                if (w >= 2) wc.motorTorque = car.torque;
            }
        }
        BikeShape bike;
        SceneObject& b = createObject("Bike");
        b.transform().setPosition(bt::vec(kBikeAt));
        b.addComponent<BoxCollider>(bt::vec(bike.size));
        Rigidbody& rb = b.addComponent<Rigidbody>();
        rb.setMass(bike.mass);
        rb.setConstraints(RigidbodyConstraints::FreezeRotationZ);
        rb.setCenterOfMass({0, -0.3f, 0});
        for (int w = 0; w < 2; ++w) {
            SceneObject& o = createObject("Wheel", &b);
            o.transform().setLocalPosition({0, 0, w == 0 ? bike.halfBase : -bike.halfBase});
            WheelCollider& wc = o.addComponent<WheelCollider>();
            wc.radius = bike.radius;
            wc.mass = bike.wheelMass;
            wc.suspensionDistance = bike.travel;
            wc.suspensionSpring = {bike.spring, bike.damper, 0.5f};
            if (w == 1) wc.motorTorque = bike.torque;
        }
    }
    void step() { engine.advanceFrame(kStep); }
    // How far the vehicles drove, on average (a check that both worlds do the same work).
    float travelled() const {
        float sum = 0;
        int n = 0;
        // The mass limit leaves out the 50 kg boxes. n doubles as the car index, so the bike has
        // to come after the cars in this list, or it would use up an index and shift their starts.
        // The order among the cars does not alter the sum.
        for (qf::Rigidbody* b : engine.findObjectsOfType<qf::Rigidbody>())
            if (b->mass() > 100) sum += b->transform().position().z - start(b->object().name, n++);
        return sum / float(n);
    }
    static float start(const std::string& name, int i) {
        return name == "Bike" ? kBikeAt.z() : carAt(i).z();
    }
};

// ------------------------------------------------------------------ plain Bullet

struct PlainWorld {
    // Later members take the addresses of earlier ones, so the order matters. Destruction runs in
    // reverse: vehicles, then bodies, then the shapes they point to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDefaultVehicleRaycaster raycaster{&world};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    btRigidBody& body(float mass, btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a static body, as for the ground, and its inertia stays zero.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return *bodies.back();
    }
    btCollisionShape* box(const btVector3& size) {
        // btBoxShape takes half extents: a 1.8 m wide car gives 0.9.
        shapes.push_back(std::make_unique<btBoxShape>(size * 0.5f));
        return shapes.back().get();
    }
    btRaycastVehicle& vehicle(btRigidBody& chassis, float mass, float spring, float damper) {
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = spring / mass;
        tuning.m_suspensionDamping = damper / mass;
        tuning.m_suspensionCompression = damper / mass;
        vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, &chassis, &raycaster));
        btRaycastVehicle& v = *vehicles.back();
        v.setCoordinateSystem(0, 1, 2);
        // A chassis that fell asleep would stop being driven, so sleep is turned off for vehicles;
        // the loose boxes may still sleep.
        chassis.setActivationState(DISABLE_DEACTIVATION);
        world.addAction(&v);
        return v;
    }

    PlainWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        body(0, box({2000, 1, 2000}), {0, -0.5f, 0});
        for (int i = 0; i < kBoxes; ++i) body(50, box({1, 1, 1}), boxAt(i));
        CarShape car;
        btCollisionShape* carBox = box(car.size);
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        for (int i = 0; i < kCars; ++i) {
            btRigidBody& chassis = body(car.mass, carBox, carAt(i));
            btRaycastVehicle& v = vehicle(chassis, car.mass, car.spring, car.damper);
            btRaycastVehicle::btVehicleTuning tuning;
            // Bullet multiplies the suspension force by the chassis mass, so the spring is divided
            // by it first: 35000 / 1200 is about 29.2.
            tuning.m_suspensionStiffness = car.spring / car.mass;
            for (int w = 0; w < 4; ++w) {
                btVector3 at(w % 2 ? car.halfTrack : -car.halfTrack, 0, w < 2 ? car.halfBase : -car.halfBase);
                v.addWheel(at, down, axle, car.travel, car.radius, tuning, w < 2);
            }
            // Bullet wants a force, not a torque: 500 / 0.35 is about 1429 N a wheel. It stays set
            // until changed, so one call lasts the whole run, but the wheels must exist before
            // they are indexed.
            for (int w = 2; w < 4; ++w) v.applyEngineForce(car.torque / car.radius, w);
        }
        BikeShape bike;
        // A Bullet body's origin is its centre of mass. To lower that by 0.3 m, the box is raised
        // 0.3 inside a compound and the body placed 0.3 lower: origin at y 0.7, box centre still
        // at 1.0. The wheel mounts add the same 0.3.
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), box(bike.size));
        btRigidBody& chassis = body(bike.mass, compound.get(), kBikeAt - btVector3(0, 0.3f, 0));
        shapes.push_back(std::move(compound));
        // No rotation about z, like FreezeRotationZ in OurWorld, so the bike cannot tip over
        // sideways.
        chassis.setAngularFactor(btVector3(1, 1, 0));
        btRaycastVehicle& v = vehicle(chassis, bike.mass, bike.spring, bike.damper);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = bike.spring / bike.mass;
        for (int w = 0; w < 2; ++w)
            v.addWheel({0, 0.3f, w == 0 ? bike.halfBase : -bike.halfBase}, down, axle, bike.travel, bike.radius,
                       tuning, w == 0);
        v.applyEngineForce(bike.torque / bike.radius, 1);
    }
    ~PlainWorld() {
        // The world is destroyed after the vehicles and bodies, and its destructor visits whatever
        // it still holds, so they are taken out first.
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    // With zero substeps Bullet advances by exactly the time given, one 0.02 s step a call.
    void step() { world.stepSimulation(kStep, 0, kStep); }
    float travelled() const {
        float sum = 0;
        for (size_t i = 0; i < vehicles.size(); ++i) {
            // The cars were added first, so index 40 is the bike.
            float from = i < size_t(kCars) ? carAt(int(i)).z() : kBikeAt.z();
            sum += vehicles[i]->getRigidBody()->getCenterOfMassPosition().z() - from;
        }
        return sum / float(vehicles.size());
    }
};

template <class World>
void TenSeconds(benchmark::State& state) {
    // Each iteration needs a fresh world, as the last one has driven off from its start. Building,
    // measuring and teardown run with the timer paused; holding the world by pointer lets reset()
    // destroy it before timing resumes.
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) w->step();
        state.PauseTiming();
        state.counters["metres_driven"] = w->travelled();
        w.reset();
        state.ResumeTiming();
    }
}

void OurPhysicsStep(benchmark::State& state) { TenSeconds<OurWorld>(state); }
void PlainBulletStep(benchmark::State& state) { TenSeconds<PlainWorld>(state); }
// MinTime adds "/min_time:2.000" to the benchmark's name, and main passes the full names, so
// change both together.
BENCHMARK(OurPhysicsStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PlainBulletStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // Long runs: the machine may be busy, and each iteration is a whole 10 s ride.
    return qf::bench::runWithRatio(argc, argv, "OurPhysicsStep/min_time:2.000", "PlainBulletStep/min_time:2.000",
                                   "physics_step_ratio");
}
