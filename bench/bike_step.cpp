// Cost of one physics step plus one frame of a full bike (controller, rider with
// animator and ragdoll, chase camera, skid marks, sound, lights and wheel effects)
// against a bare body on two wheel colliders stepped the same way.
#include <memory>

#include "bench/BenchRatio.h"
#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "bike/Skidmarkss.h"
#include "models/BikeBuilder.h"
#include "scenes/RideTestScene.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DynamicMesh.h"

namespace {

using namespace qf;

constexpr float kStep = 0.02f;  // one fixed step a frame

void addGround() {
    content::buildGround("Road", "dirt", Vec3(-3000, -1, -3000), Vec3(3000, 0, 3000), Color(0.3f, 0.25f, 0.2f));
}

struct FullBike {
    Engine engine;
    SceneObject* root = nullptr;
    BikeControl* bike = nullptr;
    BikeCamera* cam = nullptr;

    FullBike() {
        engine.addModule(std::make_unique<PhysicsWorld>());
        engine.addModule(std::make_unique<AnimationSystem>());
        engine.addModule(std::make_unique<AudioSystem>());
        addGround();
        SceneObject& marks = engine.createObject("Skidmarks");
        marks.addComponent<DynamicMesh>();
        marks.addComponent<Skidmarks>();
        engine.createObject("Skidmark Attacher").addComponent<Skidmarkss>();
        root = &engine.instantiate(content::BikeBuilder::bikeTemplate(0));
        bike = root->component<BikeControl>();
        SceneObject& camObject = engine.createObject("Main Camera");
        camObject.tag = "MainCamera";
        camObject.addComponent<Camera>();
        cam = &camObject.addComponent<BikeCamera>();
        cam->target = *root;
        cam->vehicleRoot = *root;
        cam->bikeScript = *bike;
        cam->cameraSwitchView = bike->bikeSetting.cameraSwitchView;
        bike->mainCam = camObject;
        for (int i = 0; i < 150; ++i) engine.advanceFrame(kStep);  // the rider is seated after 2.5 s
        cam->BikeAccelForward(1);
        cam->BikeSteer(0.4f);
        for (int i = 0; i < 300; ++i) step();
    }
    // Circles on dirt with the hand brake pulled one second in three: engine, dust,
    // lean, sliding and skid marks all at work.
    void step() {
        cam->BikeHandBrake(frame++ % 150 < 50);
        engine.advanceFrame(kStep);
    }
    long frame = 0;
};

struct BareBike {
    Engine engine;
    WheelCollider* wheels[2] = {nullptr, nullptr};

    BareBike() {
        engine.addModule(std::make_unique<PhysicsWorld>());
        addGround();
        engine.instantiate([&]() -> SceneObject& {
            SceneObject& root = createObject("Bare");
            root.transform().setPosition(Vec3(0, 0.1f, 0));
            root.addComponent<Rigidbody>().setMass(250);
            root.addComponent<BoxCollider>(Vec3(0.35f, 0.45f, 1.3f)).setCenter(Vec3(0, 0.75f, 0));
            for (int i = 0; i < 2; ++i) {
                SceneObject& w = createObject(i == 0 ? "Front" : "Rear", &root);
                w.transform().setLocalPosition(Vec3(0, 0.4f, i == 0 ? 0.7f : -0.7f));
                WheelCollider& c = w.addComponent<WheelCollider>();
                c.radius = 0.3f;
                c.suspensionDistance = 0.2f;
                wheels[i] = &c;
            }
            return root;
        });
        wheels[0]->steerAngle = 10;
        wheels[1]->motorTorque = 300;
        for (int i = 0; i < 250; ++i) engine.advanceFrame(kStep);
    }
};

void BikeStep(benchmark::State& state) {
    FullBike world;
    auto found = world.engine.findObjectsOfType<Skidmarks>();
    Skidmarks* marks = found.empty() ? nullptr : found.front();
    const int before = marks ? marks->numMarks : 0;
    for (auto _ : state) world.step();
    state.counters["speed"] = world.bike->speed;
    // Sections laid per frame: each frame that lays one also rebuilds the mark mesh.
    if (marks) state.counters["marks/frame"] = float(marks->numMarks - before) / float(state.iterations());
}
BENCHMARK(BikeStep)->Unit(benchmark::kMicrosecond);

void BareStep(benchmark::State& state) {
    BareBike world;
    for (auto _ : state) world.engine.advanceFrame(kStep);
}
BENCHMARK(BareStep)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One new section and the mesh rebuild it causes, with the ring already full
// (1024 sections in one strip), as a long slide keeps it.
void SkidRebuildFullRing(benchmark::State& state) {
    qf::Engine engine;
    qf::SceneObject& o = qf::createObject("Skidmarks");
    auto& marks = o.addComponent<qf::Skidmarks>();
    int last = -1;
    float z = 0;
    for (int i = 0; i < marks.maxMarks; ++i, z += 0.1f)
        last = marks.AddSkidMark(qf::Vec3(0, 0, z), qf::Vec3(0, 1, 0), 1, last);
    marks.onLateFrame();
    for (auto _ : state) {
        last = marks.AddSkidMark(qf::Vec3(0, 0, z), qf::Vec3(0, 1, 0), 1, last);
        z += 0.1f;
        marks.onLateFrame();
        benchmark::DoNotOptimize(marks.drawnSegments());
    }
}
BENCHMARK(SkidRebuildFullRing)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qf::bench::runWithRatio(argc, argv, "BikeStep", "BareStep", "bike_step_ratio"); }
