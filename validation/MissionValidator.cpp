/*
 * Rides career missions one after another, each in an engine of its own, and turns the outcomes
 * into reports, table lines and JSON. run settles the mission numbers and hands each to ride,
 * which steps the city scene frame by frame until the mission fails, completes or overruns its
 * time. The chosen mode, the mission number, the autopilot and the scene singletons are
 * program-wide state, so ride sets up what it needs before loading the scene and does its resets
 * afterwards; two rides must not overlap.
 */
#include "validation/MissionValidator.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "bike/BikeControl.h"
#include "scenes/GameplayScene.h"
#include "bots/MissionRider.h"
#include "scenes/Scenes.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/HItPlayer.h"
#include "ui/BikeHandler.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

namespace qf::content {
namespace {

// Simulated seconds per frame, not wall-clock time. 50 frames make one second, which sets the pace
// of the trace output in ride.
constexpr float kDt = 0.02f;
constexpr float kGrace = 5;  // riding past timeTaken before giving up

MissionReport ride(int index, const MissionValidator::Options& options) {
    MissionReport r;
    r.index = index;
    Engine engine;
    installHeadlessModules(engine);
    // Seeding from the mission number gives a mission the same seed whether it is ridden alone or
    // within a list: mission 3 gets 1210.
    engine.random().seed(uint64_t(1207 + index));
    // These choices are globals, so they have to be in place before loadSceneNow starts the scene.
    GarageUI::setCurrentGameMode(CareerMode);
    GarageUI::setCurrentLevel(index);
    GarageUI::setGameQualityLevel(1);
    BikeHandler::resetShown();  // the first bike, as on a fresh profile
    setGameplayAutopilot("mission");
    MissionRider::traceAll = options.trace;
    engine.registerScene(2, "City 1", buildGameplayScene);
    engine.loadSceneNow("City 1");

    // Negative means the mission has not begun. The clock starts on the first frame with
    // missionInProgress, so time spent before that is not counted as riding.
    double start = -1;
    for (;;) {
        engine.advanceFrame(kDt);
        GameManager* gm = GameManager::instance.get();
        CanvasManager* hud = CanvasManager::instance.get();
        if (!gm || !hud) {
            r.problem = "the gameplay scene did not start";
            break;
        }
        Missions* m = index < int(gm->allMissions.size()) ? &gm->allMissions[size_t(index)] : nullptr;
        if (!m) {
            r.problem = "no such mission";
            break;
        }
        r.text = m->missionText;
        r.timeTaken = m->timeTaken;
        r.timeDependent = m->isTimeDependent;
        if (SceneObject* root = m->mission.get()) r.survival = root->componentInChildren<HItPlayer>(true) != nullptr;
        if (start < 0) {
            if (!gm->missionInProgress) continue;
            start = engine.time().time;
        }
        r.seconds = float(engine.time().time - start);
        // Failure is tested before completion, so a frame that shows both is reported as failed.
        const bool failed = hud->missionFailedPanel && hud->missionFailedPanel->activeInHierarchy();
        if (failed) {
            const bool timedOut = hud->WarningText && hud->WarningText->text == CountDownTimerScript::kTimeOver;
            r.problem = timedOut ? "failed: Time is over." : "failed";
            break;
        }
        if (m->isMissionComplete && hud->resultStarted) {
            r.completed = true;
            // A late finish stays completed, but the problem text makes passed() false. Survival
            // missions are exempt, as winning them takes the whole countdown.
            if (r.seconds > r.timeTaken && !r.survival) r.problem = "slower than timeTaken";
            break;
        }
        // With a timeTaken of 60, an ordinary mission is given up once past 65 s, a survival
        // mission from 70 s on.
        if (r.seconds > r.timeTaken + kGrace && !(r.survival && r.seconds < r.timeTaken + 2 * kGrace)) {
            r.problem = "not completed after " + std::to_string(int(r.timeTaken + kGrace)) + " s";
            break;
        }
        if (options.trace && engine.time().frameCount % 50 == 0)
            if (BikeControl* bike = gm->currentBikeControl.get()) {
                const Vec3 p = bike->transform().position();
                std::printf("  %6.1f s  at (%7.1f, %5.1f, %7.1f)  speed %5.1f%s\n", r.seconds, p.x, p.y, p.z, bike->speed,
                            bike->crash ? "  crashed" : "");
            }
    }
    // The loop is left only by break, so these resets also follow a failed ride. They act on state
    // that outlives the local engine and could otherwise carry over into the next ride.
    setGameplayAutopilot("");
    GameplayHooks::reset();
    GameManager::isCareerMode = false;
    CanvasManager::isGarage = false;
    CollisionInfo::commitOffer();
    AudioListener::resetGlobalState();
    return r;
}

}  // namespace

std::vector<MissionReport> MissionValidator::run(const Options& options) {
    std::vector<int> list = options.missions;
    if (list.empty())
        for (int i = 0; i < GarageUI::CareerModeTotalLevels; ++i) list.push_back(i);
    std::vector<MissionReport> out;
    for (int i : list) {
        out.push_back(ride(i, options));
        // The reference points into out and may dangle after the next push_back, so a callback
        // that keeps the report must copy it.
        if (options.progress) options.progress(out.back());
    }
    return out;
}

std::string MissionValidator::tableLine(const MissionReport& r) {
    char line[320];
    // The mission text is padded or cut to 60 characters to keep the columns aligned; snprintf
    // cuts an overlong problem at the buffer's end.
    std::snprintf(line, sizeof line, "%-4s mission %2d  %-60.60s %6.1f s / %4.0f s  %s%s%s", r.passed() ? "ok" : "FAIL",
                  r.index, r.text.c_str(), r.seconds, r.timeTaken, r.completed ? "completed" : "not completed",
                  r.problem.empty() ? "" : "  - ", r.problem.c_str());
    return line;
}

std::string MissionValidator::toJson(const std::vector<MissionReport>& reports) {
    // Made an array explicitly so that an empty report list is written as [] and not as null.
    nlohmann::json missions = nlohmann::json::array();
    int passed = 0;
    for (const auto& r : reports) {
        passed += r.passed();
        missions.push_back({{"mission", r.index},
                            {"text", r.text},
                            {"timeTaken", r.timeTaken},
                            {"isTimeDependent", r.timeDependent},
                            {"survival", r.survival},
                            {"completed", r.completed},
                            {"seconds", std::round(r.seconds * 100) / 100},
                            {"passed", r.passed()},
                            {"problem", r.problem}});
    }
    nlohmann::json doc = {{"missions", missions}, {"passed", passed}, {"total", reports.size()}};
    return doc.dump(2) + "\n";
}

}  // namespace qf::content
