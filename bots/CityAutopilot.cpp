/*
 * Turns a bot name into a kind and, frame by frame, into input on the bike. Full throttle and
 * steer-off press the controls here; level, mission, marker and speed-trap add a rider component
 * to the same object, once, with started_ as the latch, and that component does the riding. The
 * two report methods only watch the game and print one result line. reportResult() works while
 * there is a current level and reportMission() while there is none, which lets them share
 * reported_, coinsBefore_, levelStart_ and endTime_.
 */
#include "bots/CityAutopilot.h"

#include <cstdio>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "world/LevelBuilder.h"
#include "bots/LevelRider.h"
#include "bots/MarkerRider.h"
#include "bots/MissionRider.h"
#include "bots/SpeedTrapRider.h"
#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "gameplay/Constants.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelDescription.h"
#include "gameplay/GameMode.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

namespace qf::content {
namespace {

// What the result panels say: "completed", "failed: Time is over." or "failed";
// empty while neither shows.
std::string shownResult(const CanvasManager& hud) {
    // Completed wins should both panels show. A time-out is told from other failures only by
    // comparing the warning text with kTimeOver, so the two have to stay the same string.
    const bool completed = hud.missionCompletePanel && hud.missionCompletePanel->activeInHierarchy();
    const bool failed = hud.missionFailedPanel && hud.missionFailedPanel->activeInHierarchy();
    if (!completed && !failed) return "";
    const bool timedOut = failed && hud.WarningText && hud.WarningText->text == CountDownTimerScript::kTimeOver;
    return completed ? "completed" : (timedOut ? "failed: Time is over." : "failed");
}

}  // namespace

// Exact, case-sensitive match; an unknown name gives nullopt rather than Idle. A new kind needs
// its name both here and in names().
std::optional<CityAutopilot::Kind> CityAutopilot::parse(std::string_view name) {
    if (name == "level") return Kind::Level;
    if (name == "full-throttle") return Kind::FullThrottle;
    if (name == "idle") return Kind::Idle;
    if (name == "steer-off") return Kind::SteerOff;
    if (name == "mission") return Kind::Mission;
    if (name == "speed-trap") return Kind::SpeedTrap;
    if (name == "marker") return Kind::Marker;
    return std::nullopt;
}

const std::vector<std::string>& CityAutopilot::names() {
    static const std::vector<std::string> all{"level", "full-throttle", "idle", "steer-off", "mission", "speed-trap", "marker"};
    return all;
}

// onFrame() calls this each frame until started_ is set. It is set when the rider is added, but
// also when there is nothing to ride, so those messages print once. A level that is not there yet
// leaves it unset, for another try next frame.
void CityAutopilot::startRider() {
    GameManager* gm = GameManager::instance.get();
    const int mode = GarageUI::CurrentGameMode();
    SceneObject* level = gm ? gm->currentLevel.get() : nullptr;
    if (mode != ParkingMode && mode != ImpossibleTracksMode) {
        started_ = true;
        std::fprintf(stderr, "quillfarrow: autopilot level: game mode %d has no level to ride; it stays idle\n", mode);
        return;
    }
    // The controller builds the level after the end of its first frame.
    if (!level) return;
    started_ = true;
    const auto& layouts = LevelBuilder::layouts(mode);
    const int index = GameManager::currentLevelNum;
    // Checked at both ends before the cast to size_t below, where a negative index would turn into
    // a huge one.
    if (index < 0 || index >= int(layouts.size())) {
        std::fprintf(stderr, "quillfarrow: autopilot level: no level %d was built; it stays idle\n", index);
        return;
    }
    LevelRider& rider = object().addComponent<LevelRider>();
    rider.camera = gm->bikeCam;
    // Layout points are local to the level object and the rider wants world positions, so each
    // goes through the level's transform. Height is given as 0 because the rider uses x and z
    // alone.
    for (const auto& w : layouts[size_t(index)].route)
        rider.route.push_back({level->transform().transformPoint(Vec3(w.x, 0, w.z)), w.speed});
    rider_ = rider;
    startTime_ = Engine::current().time().time;
}

void CityAutopilot::onFrame() {
    BikeControl* bike = rideBike();
    if (!rideCamera() || !bike) return;
    // Ahead of the switch, so that a level's result is reported for each kind, idle included.
    reportResult();
    switch (kind) {
    case Kind::Idle:
        break;
    case Kind::Mission:
        if (!started_) {
            started_ = true;
            object().addComponent<MissionRider>();
        }
        reportMission();
        break;
    case Kind::SpeedTrap:
    case Kind::Marker:
        if (!started_) {
            // Set before the mode check: outside free ride the message comes once and the bot does
            // not try again.
            started_ = true;
            if (GarageUI::CurrentGameMode() != FreeMode)
                std::fprintf(stderr, "quillfarrow: autopilot %s: free ride only; it stays idle\n",
                             kind == Kind::Marker ? "marker" : "speed-trap");
            else if (kind == Kind::Marker) object().addComponent<MarkerRider>();
            else object().addComponent<SpeedTrapRider>();
        }
        break;
    case Kind::FullThrottle:
        throttle(1);
        break;
    case Kind::SteerOff:
        throttle(1);
        steer(1);
        break;
    case Kind::Level:
        if (!started_) startRider();
        // The rider is switched off before standStill(), which is called this one time: left on,
        // it would set pedals and bars again on its next frame.
        if (!arrived_ && bike->once) {
            arrived_ = true;
            if (LevelRider* r = rider_.get()) r->setEnabled(false);
            standStill();
            std::printf("quillfarrow: autopilot level reached the end of level %d after %.1f s\n",
                        GameManager::currentLevelNum, Engine::current().time().time - startTime_);
        }
        break;
    }
}

// A city mission's end, once its result panel is up.
void CityAutopilot::reportMission() {
    GameManager* gm = GameManager::instance.get();
    CanvasManager* hud = CanvasManager::instance.get();
    if (reported_ || !gm || !hud || gm->currentLevel) return;
    Engine& engine = Engine::current();
    Missions* m = gm->currentMission();
    // Nothing is reported until a mission has been seen in progress. Index, coins and time are
    // noted at that moment, so the report compares the end with the start whatever randomMission
    // holds by then.
    if (!missionSeen_) {
        if (!gm->missionInProgress || !m) return;
        missionSeen_ = true;
        missionIndex_ = gm->randomMission;
        coinsBefore_ = engine.store().getInt(Constants::TotalScore, 0);
        levelStart_ = engine.time().time;
    }
    if (hud->resultStarted && endTime_ < 0) endTime_ = engine.time().time;
    const std::string result = shownResult(*hud);
    if (result.empty()) return;
    if (result != "completed" && endTime_ < 0) endTime_ = engine.time().time;
    reported_ = true;
    std::printf("quillfarrow: mission %d, time %.0f s: %s after %.1f s; coins %d before, %d after\n", missionIndex_ + 1,
                m ? m->timeTaken : 0.0f, result.c_str(), endTime_ - levelStart_, coinsBefore_,
                engine.store().getInt(Constants::TotalScore, 0));
    std::fflush(stdout);
}

void CityAutopilot::reportResult() {
    GameManager* gm = GameManager::instance.get();
    CanvasManager* hud = CanvasManager::instance.get();
    SceneObject* level = gm ? gm->currentLevel.get() : nullptr;
    if (reported_ || !level || !hud) return;
    Engine& engine = Engine::current();
    if (!levelSeen_) {
        levelSeen_ = true;
        coinsBefore_ = engine.store().getInt(Constants::TotalScore, 0);
        levelStart_ = engine.time().time;
    }
    // Keeps the first frame of the ending, so the wait until the panel shows does not count as
    // riding time.
    if (hud->resultStarted && endTime_ < 0) endTime_ = engine.time().time;
    const std::string result = shownResult(*hud);
    if (result.empty()) return;
    reported_ = true;
    const auto* desc = level->component<LevelDescription>();
    // If no ending moment was noted, the current time stands in for it. A level first seen at 10 s
    // whose ending began at 52.5 s is reported as 42.5 s.
    std::printf("quillfarrow: %s level %d, time %.0f s: %s after %.1f s; coins %d before, %d after\n",
                GarageUI::CurrentGameMode() == ImpossibleTracksMode ? "stunt" : "parking",
                GameManager::currentLevelNum + 1, desc ? desc->LevelTime : 0.0f, result.c_str(),
                (endTime_ < 0 ? engine.time().time : endTime_) - levelStart_, coinsBefore_, engine.store().getInt(Constants::TotalScore, 0));
    std::fflush(stdout);
}

}  // namespace qf::content
