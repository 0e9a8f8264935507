// Frame time of the gallery scene with 2,000 extra boxes at 1280x720 in a real
// window (under Xvfb on machines without a display), over 300 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/GalleryScene.h"
#include "engine/core/Engine.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr int kFrames = 300;
constexpr int kExtraBoxes = 2000;
constexpr double kBudgetMs = 16.7;

std::vector<double> frameMs;
std::string failure;

void addBoxes() {
    // A field of small boxes spread over the ground in front of the camera.
    for (int i = 0; i < kExtraBoxes; ++i) {
        int col = i % 50, row = i / 50;
        qf::SceneObject& o = qf::createObject("Extra box");
        o.transform().setPosition({-14.0f + float(col) * 0.6f, 0.2f + 0.15f * float(i % 3), 12.0f + float(row) * 0.9f});
        o.transform().setEulerAngles({0, float(i * 37 % 360), 0});
        o.transform().setLocalScale(qf::Vec3(0.35f));
        qf::Color c(0.3f + 0.7f * float(col) / 50.0f, 0.4f, 0.3f + 0.7f * float(row) / 40.0f);
        o.addComponent<qf::MeshRenderer>(qf::Mesh::shared(qf::Mesh::Shape::Box), qf::Material::colored(c));
    }
}

void RenderFrame(benchmark::State& state) {
    qf::Engine engine;
    qf::RendererOptions options;
    options.vsync = false;
    std::string error;
    auto gl = qf::GLRenderer::open(options, error);
    if (!gl) {
        failure = "no window: " + error;
        state.SkipWithError(failure.c_str());
        return;
    }
    engine.addModule(std::move(gl));
    engine.time().vSync = false;  // the renderer follows the time state
    engine.addModule(std::make_unique<qf::UiSystem>());
    engine.registerScene(0, "gallery", qf::content::buildGalleryScene);
    engine.loadSceneNow("gallery");
    addBoxes();
    for (int i = 0; i < 10; ++i) engine.advanceFrame(1.0f / 60.0f);  // uploads and first-frame work

    frameMs.clear();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.advanceFrame(1.0f / 60.0f);
        auto t1 = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
}
BENCHMARK(RenderFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (frameMs.empty()) {
        std::fprintf(stderr, "render_frame: %s\n", failure.empty() ? "no frames measured" : failure.c_str());
        return 1;
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[sorted.size() / 2];
    if (sorted.size() % 2 == 0) median = (median + sorted[sorted.size() / 2 - 1]) / 2;
    std::printf("render_frame_median_ms %.3f over %zu frames\n", median, sorted.size());
    std::printf("render_frame_ms_ratio %.3f\n", median / kBudgetMs);
    return 0;
}
