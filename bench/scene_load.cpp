// From a press of Play in the menu to the first frame of the ride, in a real
// 1280x720 window (under Xvfb where there is no display): every frame's wall time
// from the press until "City 1" has drawn its first frame, with the loading panel
// up in between. Reports the whole wait and the longest frame of it, against a
// 100 ms budget for any one frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "scenes/Scenes.h"
#include "ui/GarageUI.h"

namespace {

using namespace qf;
using Clock = std::chrono::steady_clock;

constexpr double kFrameBudgetMs = 100;

std::vector<double> waits, longest;
std::string failure;
int loadingFrames = 0;
std::vector<double> lastFrames;  // every frame of the last run, press to ride

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void PlayToRide(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        bool headless = false;
        content::installModules(engine, headless);
        if (headless) {
            failure = "no window";
            state.SkipWithError(failure.c_str());
            return;
        }
        content::registerScenes(engine);
        KeyValueStore& store = engine.store();
        store.setInt("IsFirstTime", 1);
        store.setInt("Bool", 1);
        store.setInt("GameQualityLevel", 2);
        engine.loadSceneNow("Garage 1");
        auto frame = [&] {
            auto t0 = Clock::now();
            engine.advanceFrame(1.0f / 60);
            return ms(t0, Clock::now());
        };
        // Past the menu's own loading screen, its first uploads and the main menu's fade.
        for (int i = 0; i < 60 * 4; ++i) frame();
        GarageUI* ui = GarageUI::Instance.get();
        if (!ui) {
            failure = "no menu";
            state.SkipWithError(failure.c_str());
            return;
        }
        // Play, as the mode selection's free-ride button would.
        const auto pressed = Clock::now();
        double worst = 0;
        int frames = 0;
        ui->GotoLevelSelectionPanel(4);
        lastFrames.clear();
        while (frames < 600) {
            const bool inRide = engine.activeScene() && engine.activeScene()->name() == "City 1";
            lastFrames.push_back(frame());
            worst = std::max(worst, lastFrames.back());
            ++frames;
            if (inRide) break;  // the ride's first frame has drawn
        }
        waits.push_back(ms(pressed, Clock::now()));
        longest.push_back(worst);
        loadingFrames = frames;
    }
}
BENCHMARK(PlayToRide)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (waits.empty()) {
        std::fprintf(stderr, "scene_load: %s\n", failure.empty() ? "nothing measured" : failure.c_str());
        return 1;
    }
    std::sort(waits.begin(), waits.end());
    const double worst = *std::max_element(longest.begin(), longest.end());
    std::printf("play_to_ride_ms %.1f (median of %zu, %d frames)\n", waits[waits.size() / 2], waits.size(), loadingFrames);
    std::printf("loading_longest_frame_ms %.1f\n", worst);
    std::printf("loading_frames_ms");
    for (double f : lastFrames) std::printf(" %.1f", f);
    std::printf(" (last run)\n");
    std::printf("loading_frame_ms_ratio %.3f\n", worst / kFrameBudgetMs);
    return 0;
}
