// Cost of one engine frame with 10,000 components whose hooks are empty, against a
// plain loop calling the same virtual hooks on the same objects.
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/core/Engine.h"

namespace {

constexpr int kComponents = 10000;

struct Empty : qf::Component {
    void onPhysicsStep() override { benchmark::ClobberMemory(); }
    void onFrame() override { benchmark::ClobberMemory(); }
    void onLateFrame() override { benchmark::ClobberMemory(); }
    void onInterfacePass() override { benchmark::ClobberMemory(); }
};

struct World {
    qf::Engine engine;
    std::vector<qf::Component*> components;
    World() {
        for (int i = 0; i < kComponents / 10; ++i) {
            qf::SceneObject& o = qf::createObject("o");
            for (int k = 0; k < 10; ++k) components.push_back(&o.addComponent<Empty>());
        }
        engine.advanceFrame(0.02f);  // first-frame steps out of the way
    }
};

void EngineFrame(benchmark::State& state) {
    World w;
    for (auto _ : state) w.engine.advanceFrame(0.02f);  // exactly one fixed step a frame
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond);

void PlainLoop(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        for (qf::Component* c : w.components) c->onPhysicsStep();
        for (qf::Component* c : w.components) c->onFrame();
        for (qf::Component* c : w.components) c->onLateFrame();
        for (qf::Component* c : w.components) c->onInterfacePass();
    }
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return qf::bench::runWithRatio(argc, argv, "EngineFrame", "PlainLoop", "engine_frame_overhead_ratio");
}
